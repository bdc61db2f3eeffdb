pragma Singleton
import QtQuick

// The window's measures, named once: pixels for space, milliseconds for time. A measure only
// one part uses is a property of that part.
QtObject {
    // Space between neighbouring controls, and around the window's edge.
    readonly property int margin: 5
    // Space between a field and the line that explains it.
    readonly property int smallMargin: 3
    // Space between a picture and the text it goes with.
    readonly property int largeMargin: 20
    // Left and right of a bar's text.
    readonly property int textPadding: 10
    // Bars at the bottom stand this far in from the window's edges (half of it at the top).
    readonly property int barInset: 2
    readonly property int cornerRadius: 2
    // A small picture in a line of text: status, close button.
    readonly property int iconSize: 16
    // How long the mouse rests on something before its tooltip shows.
    readonly property int tooltipDelay: 700
    // Buttons and captions that show under the mouse wait a moment, then slide or fade in quickly.
    readonly property int hoverPause: 200
    readonly property int hoverFade: 80
    // Bars and grids that open or close.
    readonly property int fade: 200
}
