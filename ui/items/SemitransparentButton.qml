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

    hoverEnabled: true
    padding: 0
    focusPolicy: Qt.NoFocus

    // An icon-only button is named by its tooltip for screen readers.
    Accessible.name: text !== "" ? text : tooltip
    ToolTip.text: tooltip
    ToolTip.visible: containsMouse && tooltip.length > 0
    ToolTip.delay: 700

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
        radius: 2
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
                implicitWidth: label.paintedWidth + 12
                implicitHeight: label.paintedHeight + 9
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
                implicitWidth: icon.paintedWidth + 3
                implicitHeight: icon.paintedHeight + 4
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
                anchors.leftMargin: 5
            }
            AnchorChanges {
                target: label
                anchors.right: label.parent.right
                anchors.verticalCenter: label.parent.verticalCenter
            }
            PropertyChanges {
                target: label
                anchors.rightMargin: 8
            }
            PropertyChanges {
                target: button
                implicitWidth: label.paintedWidth + icon.paintedWidth + 16
                implicitHeight: Math.max(label.paintedHeight, icon.paintedHeight) + 9
            }
        }
    ]
    // qmllint enable type
}
