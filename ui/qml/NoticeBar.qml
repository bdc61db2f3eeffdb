import QtQuick
import QtQuick.Controls

// A short answer to what the person just did, at the bottom of the window: "Address copied",
// why a photo could not be shown, or "Unfollowed NAME" with its Undo button. It shows while
// `text` is not empty; show() sets a text that goes by itself after `duration`.
Item {
    id: bar

    property string text
    // The button's label; no button while empty.
    property string actionText
    property int duration: 3000
    // Room above and below the text, and right of the button.
    readonly property int verticalPadding: 12
    readonly property int buttonMargin: 6

    signal actionTriggered

    function show(message) {
        text = message;
        hideTimer.restart();
    }

    visible: text !== ""
    height: visible ? Math.max(label.implicitHeight, actionButton.visible ? actionButton.implicitHeight : 0) + bar.verticalPadding : 0

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Timer {
        id: hideTimer
        interval: bar.duration
        onTriggered: bar.text = ""
    }

    Rectangle {
        anchors {
            fill: parent
            margins: Units.barInset
            topMargin: Units.barInset / 2
        }
        radius: Units.cornerRadius
        color: "#323232"

        Label {
            id: label
            objectName: "noticeText"
            anchors {
                left: parent.left
                leftMargin: Units.textPadding
                right: actionButton.visible ? actionButton.left : parent.right
                rightMargin: Units.textPadding
                verticalCenter: parent.verticalCenter
            }
            text: bar.text
            // Names come from the site: never markup.
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: "#ffffff"
        }

        Button {
            id: actionButton
            objectName: "noticeAction"
            anchors {
                right: parent.right
                rightMargin: bar.buttonMargin
                verticalCenter: parent.verticalCenter
            }
            visible: bar.actionText !== ""
            text: bar.actionText
            flat: true
            palette.buttonText: "#8fd3ff"
            Accessible.name: bar.actionText
            onClicked: bar.actionTriggered()

            FocusFrame {
                visible: actionButton.visualFocus
            }
        }
    }
}
