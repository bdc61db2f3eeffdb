import QtQuick
import QtQuick.Controls

// A tooltip for text from a site: shown as characters, never read as markup, so an
// "<img>" in a caption loads nothing and shows as typed.
ToolTip {
    id: tip
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: tip.font
        color: tip.palette.toolTipText
    }
}
