import QtQuick
import Gui 1.0
import Application 1.0 as Application

// One thumbnail of a user's grid: the picture on a random colour, the "new" ribbon and the
// title sliding in under the mouse. A left click previews; a right click asks for the menu.
Item {
    id: cell
    objectName: "photoCell"

    // The list model's one role. A removed cell outlives its object for a moment: read through guards.
    required property Application.PhotoViewModel object
    required property int index
    // Chosen with the arrow keys.
    property bool selected: false
    readonly property Application.PhotoViewModel photo: object
    readonly property string photoId: photo ? photo.photo : ""
    readonly property string title: photo ? photo.title : ""
    readonly property bool canPreview: photo !== null && photo.previewPhotoAction.enabled
    // From the photo's id, so a cell built again as the list scrolls keeps its colour.
    readonly property string background: photo ? photo.background : "#808080"

    // The "new" band: the corner it crosses, its width across, how far in from each edge its
    // middle lies, and its word.
    readonly property int ribbonSize: 56
    // Long enough to cross the corner from edge to edge at 45 degrees.
    readonly property real ribbonLength: ribbonSize * 1.6
    readonly property int ribbonBand: 16
    readonly property int ribbonInset: 16
    readonly property int ribbonTextSize: 10
    // The frame of the photo chosen with the keys: thick enough to stand out on any picture.
    readonly property int selectionWidth: 4
    readonly property int titlePadding: 7

    // `area` and the point in its coordinates say where the menu opens.
    signal menuRequested(Application.PhotoViewModel photo, Item area, real x, real y)
    // A short answer from the photo's commands, for the window to show.
    signal noticed(string message)

    Connections {
        target: cell.photo
        function onNoticed(message) {
            cell.noticed(message);
        }
    }

    clip: true

    Accessible.role: Accessible.Graphic
    Accessible.name: title !== "" ? title : qsTr("Photo")
    Accessible.description: photo !== null && photo.isNew ? qsTr("NEW") : ""
    Accessible.selectable: true
    Accessible.selected: selected

    Rectangle {
        anchors.fill: parent
        color: cell.background
    }

    Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        smooth: true
        visible: cell.photoId !== ""
        source: cell.photoId !== "" ? "image://photos/" + cell.photoId : ""
        sourceSize.width: width * Screen.devicePixelRatio
        sourceSize.height: height * Screen.devicePixelRatio
    }

    // A band across the top right corner, its word in the person's language.
    Item {
        objectName: "newRibbon"
        anchors {
            top: parent.top
            right: parent.right
        }
        width: cell.ribbonSize
        height: cell.ribbonSize
        clip: true
        visible: cell.photo !== null && cell.photo.isNew

        Rectangle {
            width: cell.ribbonLength
            height: cell.ribbonBand
            // Centred on the corner's diagonal.
            x: parent.width - cell.ribbonInset - width / 2
            y: cell.ribbonInset - height / 2
            rotation: 45
            transformOrigin: Item.Center
            color: "#d0312d"
            antialiasing: true

            Text {
                objectName: "newRibbonText"
                anchors.centerIn: parent
                text: qsTr("NEW")
                color: "#ffffff"
                font.bold: true
                font.pixelSize: cell.ribbonTextSize
            }
        }
    }

    Rectangle {
        id: titleBar
        objectName: "titleBar"
        width: parent.width
        height: titleText.height + Units.textPadding
        color: "#77000000"
        visible: cell.title !== ""
        y: photoMouse.containsMouse ? parent.height - height : parent.height
        Behavior on y  {
            SequentialAnimation {
                PauseAnimation {
                    duration: Units.hoverPause
                }
                SmoothedAnimation {
                    duration: Units.hoverFade
                    velocity: -1
                }
            }
        }

        Text {
            id: titleText
            // Laid out from the first hover on: a start shows hundreds of cells at once.
            property bool wanted: false
            anchors {
                left: parent.left
                leftMargin: cell.titlePadding
                right: parent.right
                rightMargin: cell.titlePadding
                verticalCenter: parent.verticalCenter
            }
            color: "#fff"
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: wanted ? cell.title : ""
        }
    }

    MouseArea {
        id: photoMouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onContainsMouseChanged: titleText.wanted = true
        onPressed: mouse => {
            if (mouse.button === Qt.RightButton)
                cell.menuRequested(cell.photo, this, mouse.x, mouse.y);
        }
        onClicked: mouse => {
            if (mouse.button === Qt.LeftButton && cell.canPreview)
                cell.photo.previewPhotoAction.trigger();
        }
    }
    // The caption bar cuts long titles; the whole one is here.
    readonly property alias captionTip: captionTip
    PlainToolTip {
        id: captionTip
        text: cell.title
        visible: photoMouse.containsMouse && cell.title !== ""
        delay: Units.tooltipDelay
    }
    CursorShapeArea {
        anchors.fill: parent
        cursorShape: cell.canPreview ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    // Thick enough to stand out on any picture.
    FocusFrame {
        objectName: "photoFocus"
        visible: cell.selected
        anchors.margins: 0
        border.width: cell.selectionWidth
    }
}
