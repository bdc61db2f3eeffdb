import QtQuick

// The mark around the control that has the keyboard focus; put it inside the control.
Rectangle {
    // Drawn over the control's own parts, just outside its edge.
    readonly property int frameWidth: 2
    readonly property int aboveParts: 10

    anchors.fill: parent
    anchors.margins: -1
    color: "transparent"
    border.color: systemPalette.highlight
    border.width: frameWidth
    radius: Units.cornerRadius
    z: aboveParts

    SystemPalette {
        id: systemPalette
    }
}
