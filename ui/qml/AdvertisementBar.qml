import QtQuick
import QtQuick.Controls
import Gui 1.0

// The bar at the bottom of the window with one advertisement: a text, or a banner picture
// when the feed gave one. Hidden until show() and again after its close button.
Item {
    id: adBar
    objectName: "adBar"

    readonly property int padding: 8
    readonly property real shownOpacity: 0.85
    // The close button, in the bar's top right corner.
    readonly property int closeWidth: 17
    readonly property int closeHeight: 18

    // The user clicked the text or the banner.
    signal activated

    // `banner` is an id in the "banners" image provider, or empty for a text advertisement.
    function show(text, banner) {
        adText.text = text;
        // Every banner has the same id: clear the source so a new picture is read again.
        adPicture.source = "";
        adPicture.source = banner !== "" ? "image://banners/" + banner : "";
        visible = true;
        adRect.opacity = shownOpacity;
    }

    function hide() {
        visible = false;
        adRect.opacity = 0;
    }

    height: Math.max(adLogo.height, adText.height, adPicture.height) + padding
    visible: false

    Rectangle {
        id: adRect
        objectName: "adRect"
        anchors {
            fill: parent
            margins: Units.barInset
            topMargin: Units.barInset / 2
        }
        radius: Units.cornerRadius
        color: "#414141"
        opacity: 0
        Behavior on opacity  {
            NumberAnimation {
                duration: Units.fade
            }
        }

        Image {
            id: adLogo
            x: adBar.padding
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/image/advertise"
        }

        Text {
            id: adText
            objectName: "adText"
            anchors {
                left: adLogo.right
                leftMargin: adBar.padding
                right: adClose.left
                rightMargin: adBar.padding
                verticalCenter: parent.verticalCenter
            }
            wrapMode: Text.Wrap
            // Feed text: never markup, so it cannot load pictures or carry links.
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.underline: true
            visible: !adPicture.visible
            Accessible.role: Accessible.Link
            Accessible.name: text
            Accessible.onPressAction: adBar.activated()

            MouseArea {
                anchors.fill: parent
                onClicked: adBar.activated()
            }
            CursorShapeArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
            }
        }

        Image {
            id: adPicture
            objectName: "adPicture"
            anchors.centerIn: parent
            cache: false
            visible: source != ""
            Accessible.role: Accessible.Link
            Accessible.name: qsTr("Advertisement")
            Accessible.onPressAction: adBar.activated()

            MouseArea {
                anchors.fill: parent
                onClicked: adBar.activated()
            }
            CursorShapeArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
            }
        }

        ToolButton {
            id: adClose
            objectName: "adClose"
            width: adBar.closeWidth
            height: adBar.closeHeight
            padding: 0
            anchors {
                top: parent.top
                topMargin: Units.barInset
                right: parent.right
                rightMargin: Units.smallMargin
            }
            icon.source: "qrc:/image/item-remove"
            icon.width: Units.iconSize
            icon.height: Units.iconSize
            icon.color: "transparent"
            Accessible.name: qsTr("Close advertisement")
            onClicked: adBar.hide()
        }
    }
}
