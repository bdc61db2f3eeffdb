import QtQuick
import QtQuick.Controls

// A flat tool-style button whose background stays faint until the mouse is over it.
// Only the background fades; icon and text keep the button's own opacity.
AbstractButton {
    id: button

    property url iconSource
    property string tooltip
    readonly property bool containsMouse: hovered
    property string styleHint
    property bool highlightTextColor: false
    property bool textBold: false
    property real normalOpacity: 0.25
    property real hoverOpacity: 1.0
    property real pressedOpacity: 1.0
    // Room the states below add around the text alone, the icon alone, and the two side by
    // side (icon at the left, text at the right, a gap between).
    readonly property size textPadding: Qt.size(12, 9)
    readonly property size iconPadding: Qt.size(3, 4)
    readonly property int iconLeftMargin: 5
    readonly property int iconTextGap: 3
    readonly property int textRightMargin: 8
    readonly property int cornerRadius: 2
    // As long as the window's other tooltips wait.
    readonly property int tooltipDelay: 700

    hoverEnabled: true
    padding: 0
    focusPolicy: Qt.NoFocus

    // An icon-only button is named by its tooltip for screen readers.
    Accessible.name: text !== "" ? text : tooltip
    ToolTip.text: tooltip
    ToolTip.visible: containsMouse && tooltip.length > 0
    ToolTip.delay: tooltipDelay

    // The button draws its own panel and content, no style supplies them: nothing is gained by
    // deferring them, and the states below need their parts by id.
    // qmllint disable deferred-property-id
    background: Rectangle {
        id: panel
        // Stands in for the style's tool button panel: raised at rest, sunken while pressed.
        readonly property bool on: button.pressed || button.checked
        readonly property bool sunken: button.pressed
        readonly property string hint: button.styleHint

        objectName: "background"
        opacity: button.pressed ? button.pressedOpacity : button.containsMouse ? button.hoverOpacity : button.normalOpacity
        radius: button.cornerRadius
        border.color: button.palette.mid
        gradient: Gradient {
            GradientStop {
                position: 0
                color: panel.sunken ? Qt.darker(button.palette.button, 1.15) : panel.on ? button.palette.midlight : Qt.lighter(button.palette.button, 1.05)
            }
            GradientStop {
                position: 1
                color: panel.sunken ? Qt.darker(button.palette.button, 1.05) : Qt.darker(button.palette.button, 1.08)
            }
        }
    }

    contentItem: Item {
        Image {
            id: icon
            objectName: "icon"
            source: button.iconSource
            smooth: true
            fillMode: Image.PreserveAspectFit
            visible: button.state !== "onlytext"
        }
        Text {
            id: label
            objectName: "label"
            text: button.text
            font.bold: button.textBold
            color: button.highlightTextColor ? button.palette.highlightedText : button.palette.buttonText
            visible: button.state !== "onlyicon"
        }
    }

    // qmllint enable deferred-property-id
    state: iconSource == "" ? "onlytext" : text.length === 0 ? "onlyicon" : "horizontal"
    // Qt 6.4's qmllint reads an AnchorChanges anchor as a script string and calls every anchor
    // line a type mismatch; the engine takes them as written.
    // qmllint disable type
    states: [
        State {
            name: "onlytext"
            AnchorChanges {
                target: label
                anchors.horizontalCenter: label.parent.horizontalCenter
                anchors.verticalCenter: label.parent.verticalCenter
            }
            PropertyChanges {
                target: button
                implicitWidth: label.paintedWidth + button.textPadding.width
                implicitHeight: label.paintedHeight + button.textPadding.height
            }
        },
        State {
            name: "onlyicon"
            AnchorChanges {
                target: icon
                anchors.horizontalCenter: icon.parent.horizontalCenter
                anchors.verticalCenter: icon.parent.verticalCenter
            }
            PropertyChanges {
                target: button
                implicitWidth: icon.paintedWidth + button.iconPadding.width
                implicitHeight: icon.paintedHeight + button.iconPadding.height
            }
        },
        State {
            name: "horizontal"
            AnchorChanges {
                target: icon
                anchors.left: icon.parent.left
                anchors.verticalCenter: icon.parent.verticalCenter
            }
            PropertyChanges {
                target: icon
                anchors.leftMargin: button.iconLeftMargin
            }
            AnchorChanges {
                target: label
                anchors.right: label.parent.right
                anchors.verticalCenter: label.parent.verticalCenter
            }
            PropertyChanges {
                target: label
                anchors.rightMargin: button.textRightMargin
            }
            PropertyChanges {
                target: button
                implicitWidth: button.iconLeftMargin + icon.paintedWidth + button.iconTextGap + label.paintedWidth + button.textRightMargin
                implicitHeight: Math.max(label.paintedHeight, icon.paintedHeight) + button.textPadding.height
            }
        }
    ]
    // qmllint enable type
}
