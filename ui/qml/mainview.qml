import QtQuick
import QtQuick.Controls
import ComponentModel 1.0 as ComponentModel
import Gui 1.0
import Mvvm 1.0 as Mvvm
import Application 1.0 as Application
import "qrc:/gui/qml" as Desktop

// The main window. All logic lives in the view models; this document binds to them,
// triggers their actions and opens message boxes through the view host.
// Texts name their context "mainview" explicitly: the engine derives the context of static
// qsTr() bindings by cutting a ".qml" suffix this document's resource name does not have.
Item {
    id: view

    width: 700
    height: 600

    // Read by the view host when it builds the window.
    property string dialogTitle: "Kestro Glimmet"
    property bool dialogMinimizeButton: true
    property bool dialogMaximizeButton: true
    property int dialogMinWidth: 500
    property int dialogMinHeight: 400

    readonly property bool macStyle: Qt.platform.os === "osx"

    Mvvm.Dialog { id: dialog }
    SystemPalette { id: systemPalette }
    ComponentModel.Transform { id: transform }

    function showMessage(message) {
        dialog.showMessageDialog(message, Mvvm.Dialog.InformationIcon, "", [qsTranslate("mainview", "Close")]);
    }

    function showUpdate(message, retVal) {
        var index = dialog.showMessageDialog(message, Mvvm.Dialog.InformationIcon, "",
                                             [qsTranslate("mainview", "Open Site"), qsTranslate("mainview", "Close")], 0);
        retVal.needUpdate = index === 0;
    }

    function showAdvertisement(url, text, banner) {
        adText.text = text;
        // Every banner has the same id: clear the source so a new picture is read again.
        adPicture.source = "";
        adPicture.source = banner !== "" ? "image://banners/" + banner : "";
        adBar.visible = true;
        adRect.opacity = 0.85;
    }

    function follow() {
        if (!viewModel.addUserAction.enabled)
            return;
        viewModel.addUserAction.trigger();
        queryField.text = "";
        userArea.forceActiveFocus();
    }

    function randomColor() {
        var digits = "0123456789ABCDEF";
        var color = "#";
        for (var i = 0; i < 6; ++i)
            color += digits.charAt(Math.floor(Math.random() * 16));
        return color;
    }

    function popupAt(menu, area, mouse) {
        var point = area.mapToItem(view, mouse.x, mouse.y);
        menu.popup(view, point.x, point.y);
    }

    Component.onCompleted: {
        viewModel.messageReceived.connect(showMessage);
        viewModel.updateReceived.connect(showUpdate);
        viewModel.advertisementReceived.connect(showAdvertisement);
    }

    TextField {
        id: queryField
        objectName: "queryField"
        anchors {
            left: parent.left
            right: followButton.left
            top: parent.top
            margins: 5
        }
        height: followButton.height
        text: viewModel.query
        placeholderText: qsTranslate("mainview", "Enter Instagram username")
        selectByMouse: true
        onTextChanged: viewModel.query = text
        onAccepted: view.follow()

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onPressed: (mouse) => view.popupAt(queryMenu, this, mouse)
        }
        CursorShapeArea {
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
        }
    }

    Button {
        id: followButton
        objectName: "followButton"
        anchors {
            right: parent.right
            top: parent.top
            margins: 5
        }
        text: qsTranslate("mainview", "Follow")
        enabled: viewModel.addUserAction.enabled
        ToolTip.text: qsTranslate("mainview", "Follow Instagram user")
        ToolTip.visible: hovered
        ToolTip.delay: 700
        onClicked: view.follow()
    }

    Rectangle {
        id: separator
        anchors {
            left: parent.left
            right: parent.right
            top: queryField.bottom
            topMargin: 5
        }
        height: 1
        color: Qt.darker(systemPalette.window, 1.3)
    }

    FocusScope {
        id: userArea
        objectName: "userArea"
        anchors {
            left: parent.left
            right: parent.right
            top: separator.bottom
            bottom: adBar.visible ? adBar.top : parent.bottom
        }
        activeFocusOnTab: true

        readonly property int scrollSpeed: 9
        readonly property real maximumValue: Math.max(0, userFlick.contentHeight - userFlick.height)

        function scrollTo(value) {
            userFlick.contentY = Math.max(0, Math.min(maximumValue, value));
        }

        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_PageUp: scrollTo(userFlick.contentY - userFlick.height); break;
            case Qt.Key_PageDown: scrollTo(userFlick.contentY + userFlick.height); break;
            case Qt.Key_Up: scrollTo(userFlick.contentY - 72); break;
            case Qt.Key_Down: scrollTo(userFlick.contentY + 72); break;
            case Qt.Key_Home: scrollTo(0); break;
            case Qt.Key_End: scrollTo(maximumValue); break;
            default: return;
            }
            event.accepted = true;
        }

        Rectangle {
            anchors.fill: parent
            color: systemPalette.base
        }

        Flickable {
            id: userFlick
            objectName: "userFlick"
            anchors.fill: parent
            interactive: false
            clip: true
            contentWidth: width
            contentHeight: userList.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                id: verticalScrollBar
                policy: userFlick.contentHeight > userFlick.height ? ScrollBar.AlwaysOn
                                                                   : ScrollBar.AlwaysOff
            }

            ListView {
                id: userList
                objectName: "userList"
                width: userFlick.width - (verticalScrollBar.policy === ScrollBar.AlwaysOn
                                          ? verticalScrollBar.width : 0)
                height: contentHeight > 0 ? contentHeight : 50
                interactive: false
                model: viewModel.userListModel
                delegate: userDelegate
            }
        }

        // One wheel step moves as far as the arrow keys do.
        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: (event) => userArea.scrollTo(userFlick.contentY
                                                  - event.angleDelta.y / 120 * userArea.scrollSpeed * 8)
        }

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.color: systemPalette.highlight
            border.width: 1
            opacity: 0.6
            visible: userArea.activeFocus
        }
    }

    Item {
        id: adBar
        objectName: "adBar"
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
        }
        height: Math.max(adLogo.height, adText.height, adPicture.height) + 8
        visible: false

        Rectangle {
            id: adRect
            objectName: "adRect"
            anchors {
                fill: parent
                margins: 2
                topMargin: 1
            }
            radius: 2
            color: "#414141"
            opacity: 0
            Behavior on opacity { NumberAnimation { duration: 200 } }

            Image {
                id: adLogo
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/image/advertise"
            }

            Text {
                id: adText
                objectName: "adText"
                anchors {
                    left: adLogo.right
                    leftMargin: 8
                    right: adClose.left
                    rightMargin: 8
                    verticalCenter: parent.verticalCenter
                }
                wrapMode: Text.Wrap
                // Feed text: never markup, so it cannot load pictures or carry links.
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.underline: true
                visible: !adPicture.visible

                MouseArea {
                    anchors.fill: parent
                    onClicked: viewModel.showAdvertisement()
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

                MouseArea {
                    anchors.fill: parent
                    onClicked: viewModel.showAdvertisement()
                }
                CursorShapeArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                }
            }

            ToolButton {
                id: adClose
                objectName: "adClose"
                width: 17
                height: 18
                padding: 0
                anchors {
                    top: parent.top
                    topMargin: 2
                    right: parent.right
                    rightMargin: 3
                }
                icon.source: "qrc:/image/item-remove"
                icon.width: 16
                icon.height: 16
                icon.color: "transparent"
                onClicked: {
                    adBar.visible = false;
                    adRect.opacity = 0;
                }
            }
        }
    }

    Item {
        id: emptyHint
        objectName: "emptyHint"
        visible: userList.count === 0
        width: 320
        height: view.height * 0.97
        anchors {
            top: parent.top
            horizontalCenter: parent.horizontalCenter
        }

        Image {
            id: hintPicture
            width: 70
            height: 70
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/image/instagram"
        }

        Text {
            anchors {
                left: hintPicture.right
                leftMargin: 20
                right: parent.right
                verticalCenter: parent.verticalCenter
            }
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            color: systemPalette.windowText
            text: qsTranslate("mainview", "Enter <b>Instagram username</b> to text field above and click \"<b>Add</b>\" button. Also you can use url from browser address bar, just paste it, we'll take care of the rest!")
        }
    }

    // Any press in the list gives it the keyboard focus and still reaches the items below.
    MouseArea {
        anchors.fill: userArea
        acceptedButtons: Qt.AllButtons
        onPressed: (mouse) => {
            userArea.forceActiveFocus();
            mouse.accepted = false;
        }
    }

    Rectangle {
        id: busyOverlay
        objectName: "busyOverlay"
        anchors.fill: parent
        color: "#fff"
        opacity: viewModel.state === Application.MainViewModel.InitState ? 1 : 0
        visible: opacity !== 0
        Behavior on opacity {
            SequentialAnimation {
                PauseAnimation { duration: 350 }
                SmoothedAnimation { duration: 150; velocity: -1 }
            }
        }

        AnimatedImage {
            anchors.centerIn: parent
            source: "qrc:/image/progress-big"
            playing: busyOverlay.visible
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            hoverEnabled: true
        }
        CursorShapeArea {
            anchors.fill: parent
            cursorShape: Qt.ArrowCursor
        }
    }

    Menu {
        id: queryMenu
        objectName: "queryMenu"
        MenuItem {
            text: qsTranslate("mainview", "Cut")
            onTriggered: queryField.cut()
        }
        MenuItem {
            text: qsTranslate("mainview", "Copy")
            onTriggered: queryField.copy()
        }
        MenuItem {
            text: qsTranslate("mainview", "Paste")
            onTriggered: queryField.paste()
        }
    }

    Menu {
        id: userMenu
        objectName: "userMenu"
        property QtObject target: null
        readonly property bool canUpdate: target !== null && target.updateAction.enabled
        readonly property bool canStop: target !== null && target.stopAction.enabled

        MenuItem {
            text: userMenu.canStop ? qsTranslate("mainview", "Stop update") : qsTranslate("mainview", "Update photos")
            enabled: userMenu.canUpdate || userMenu.canStop
            onTriggered: {
                if (userMenu.canUpdate)
                    userMenu.target.updateAction.trigger();
                else if (userMenu.canStop)
                    userMenu.target.stopAction.trigger();
            }
        }
        MenuItem {
            text: qsTranslate("mainview", "Unfollow")
            enabled: userMenu.target !== null && userMenu.target.removeAction.enabled
            onTriggered: {
                if (enabled)
                    userMenu.target.removeAction.trigger();
            }
        }
    }

    Menu {
        id: photoMenu
        objectName: "photoMenu"
        property QtObject target: null

        MenuItem {
            text: qsTranslate("mainview", "View photo")
            enabled: photoMenu.target !== null && photoMenu.target.previewPhotoAction.enabled
            onTriggered: if (enabled) photoMenu.target.previewPhotoAction.trigger()
        }
        MenuItem {
            text: qsTranslate("mainview", "Show in folder")
            enabled: photoMenu.target !== null && photoMenu.target.showPhotoAction.enabled
            onTriggered: if (enabled) photoMenu.target.showPhotoAction.trigger()
        }
        MenuItem {
            text: qsTranslate("mainview", "Copy url")
            enabled: photoMenu.target !== null && photoMenu.target.copyUrlAction.enabled
            onTriggered: if (enabled) photoMenu.target.copyUrlAction.trigger()
        }
    }

    Component {
        id: userDelegate

        Item {
            id: entry
            objectName: "userEntry"

            // A removed row's delegate outlives its object for a moment: read through guards.
            readonly property QtObject user: model.object
            readonly property int userState: user ? user.state : Application.UserViewModel.DoneState
            readonly property bool initState: userState === Application.UserViewModel.InitState
            readonly property bool loadState: userState === Application.UserViewModel.LoadState
            readonly property bool errorState: userState === Application.UserViewModel.ErrorState
            readonly property bool canUpdate: user !== null && user.updateAction.enabled
            readonly property bool canStop: user !== null && user.stopAction.enabled
            readonly property bool canRemove: user !== null && user.removeAction.enabled
            readonly property bool canUpdateOrStop: canUpdate || canStop
            readonly property bool hovered: rowMouse.containsMouse || updateButton.containsMouse
                                            || removeButton.containsMouse
            readonly property int columns: Math.max(1, Math.floor(grid.width / 125))
            readonly property int rows: Math.ceil(grid.count / columns)
            readonly property bool canCollapse: rows > 2
            property bool collapsed: true

            width: ListView.view.width
            height: !grid.visible ? grid.y + 20
                                  : !link.visible ? grid.y + grid.height + 20
                                                  : link.y + link.height + 20

            Item {
                id: nameRow
                width: parent.width
                height: nameText.height + 30

                Item {
                    id: statusPicture
                    objectName: "statusPicture"
                    x: 30
                    width: 16
                    height: 16
                    anchors.verticalCenter: nameText.verticalCenter
                    visible: entry.loadState || entry.errorState

                    AnimatedImage {
                        anchors.fill: parent
                        // Loaded only while shown: a start builds a row for every user at once.
                        source: entry.loadState ? "qrc:/image/progress" : ""
                        visible: !entry.errorState
                        playing: entry.loadState
                    }
                    Image {
                        anchors.fill: parent
                        source: "qrc:/image/item-error"
                        visible: entry.errorState
                    }
                    MouseArea {
                        id: statusMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.NoButton
                    }
                    // The reason, when the view model knows it, says more than the general text.
                    readonly property string tooltipText: !entry.errorState
                        ? qsTranslate("mainview", "Updating user photos")
                        : entry.user && entry.user.errorText ? entry.user.errorText
                                                             : qsTranslate("mainview", "Can't update photos...")
                    ToolTip.text: tooltipText
                    ToolTip.visible: statusMouse.containsMouse
                    ToolTip.delay: 700
                }

                MouseArea {
                    id: rowMouse
                    x: nameText.x
                    width: removeButton.x + removeButton.width - x
                    height: parent.height
                    hoverEnabled: true
                    acceptedButtons: Qt.RightButton
                    onPressed: (mouse) => {
                        userMenu.target = entry.user;
                        view.popupAt(userMenu, this, mouse);
                    }
                }

                Text {
                    id: nameText
                    objectName: "nameText"
                    x: statusPicture.visible ? statusPicture.x + statusPicture.width + 7 : 30
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 10
                    text: entry.user ? entry.user.name : ""
                    color: systemPalette.text
                    font.pointSize: Qt.application.font.pointSize + 4
                    Behavior on x { SmoothedAnimation { duration: 100; velocity: -1 } }
                }

                Desktop.SemitransparentButton {
                    id: updateButton
                    objectName: "updateButton"
                    anchors {
                        left: nameText.right
                        leftMargin: 5
                        verticalCenter: nameText.verticalCenter
                    }
                    iconSource: entry.canUpdate ? "qrc:/image/item-update" : "qrc:/image/item-stop"
                    tooltip: entry.canUpdate ? qsTranslate("mainview", "Update photos") : qsTranslate("mainview", "Stop update")
                    opacity: entry.hovered && entry.canUpdateOrStop ? 1 : 0
                    Behavior on opacity {
                        SequentialAnimation {
                            PauseAnimation { duration: 200 }
                            SmoothedAnimation { duration: 80; velocity: -1 }
                        }
                    }
                    onClicked: {
                        if (entry.canUpdate)
                            entry.user.updateAction.trigger();
                        else if (entry.canStop)
                            entry.user.stopAction.trigger();
                    }
                    CursorShapeArea {
                        anchors.fill: parent
                        cursorShape: view.macStyle ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }
                }

                Desktop.SemitransparentButton {
                    id: removeButton
                    objectName: "removeButton"
                    x: grid.x + entry.columns * 125 - 5 - width
                    anchors.verticalCenter: nameText.verticalCenter
                    iconSource: "qrc:/image/item-remove"
                    tooltip: qsTranslate("mainview", "Unfollow")
                    visible: entry.canRemove
                    opacity: entry.hovered && entry.canUpdateOrStop ? 1 : 0.15
                    Behavior on opacity {
                        SequentialAnimation {
                            PauseAnimation { duration: 200 }
                            SmoothedAnimation { duration: 80; velocity: -1 }
                        }
                    }
                    onClicked: if (entry.canRemove) entry.user.removeAction.trigger()
                    CursorShapeArea {
                        anchors.fill: parent
                        cursorShape: view.macStyle ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }
                }
            }

            GridView {
                id: grid
                objectName: "photoGrid"
                anchors {
                    top: nameRow.bottom
                    left: parent.left
                    leftMargin: 30
                    right: parent.right
                    rightMargin: 20
                }
                height: (entry.collapsed && entry.canCollapse ? 2 : entry.rows) * 125
                Behavior on height { SmoothedAnimation { duration: 200; velocity: -1 } }
                cellWidth: 125
                cellHeight: 125
                // Clipped and never scrolled: cells beyond its height are never seen, and a
                // start with thousands of photos must not build them.
                cacheBuffer: 0
                interactive: false
                clip: true
                visible: !entry.initState
                model: entry.user ? entry.user.photoListModel : null
                delegate: photoDelegate
            }

            Text {
                id: link
                objectName: "expandLink"
                anchors {
                    top: grid.bottom
                    topMargin: 7
                    left: grid.left
                    leftMargin: 1
                }
                visible: entry.canCollapse && !entry.initState
                color: "#08c"
                font.underline: linkMouse.containsMouse
                text: entry.collapsed ? qsTranslate("mainview", "View all %n photos", "", grid.count)
                                      : qsTranslate("mainview", "Show only latest photos")

                MouseArea {
                    id: linkMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: entry.collapsed = !entry.collapsed
                }
                CursorShapeArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }

    Component {
        id: photoDelegate

        Item {
            id: cell
            objectName: "photoCell"

            readonly property QtObject photo: model.object
            readonly property string photoId: photo ? photo.photo : ""
            readonly property string title: photo ? photo.title : ""
            readonly property bool canPreview: photo !== null && photo.previewPhotoAction.enabled
            readonly property string background: view.randomColor()

            width: 120
            height: 120
            clip: true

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
            }

            Image {
                objectName: "newRibbon"
                anchors {
                    top: parent.top
                    right: parent.right
                }
                width: 56
                height: 56
                smooth: true
                source: "qrc:/image/new-ribbon"
                visible: cell.photo !== null && cell.photo.isNew
            }

            Rectangle {
                id: titleBar
                objectName: "titleBar"
                width: parent.width
                height: titleText.height + 10
                color: "#77000000"
                visible: cell.title !== ""
                y: photoMouse.containsMouse ? parent.height - height : parent.height
                Behavior on y {
                    SequentialAnimation {
                        PauseAnimation { duration: 200 }
                        SmoothedAnimation { duration: 80; velocity: -1 }
                    }
                }

                Text {
                    id: titleText
                    // Laid out from the first hover on: a start shows hundreds of cells at once.
                    property bool wanted: false
                    anchors {
                        left: parent.left
                        leftMargin: 7
                        right: parent.right
                        rightMargin: 7
                        verticalCenter: parent.verticalCenter
                    }
                    color: "#fff"
                    elide: Text.ElideRight
                    text: wanted ? cell.title : ""
                }
            }

            MouseArea {
                id: photoMouse
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onContainsMouseChanged: titleText.wanted = true
                onPressed: (mouse) => {
                    if (mouse.button === Qt.RightButton) {
                        photoMenu.target = cell.photo;
                        view.popupAt(photoMenu, this, mouse);
                    }
                }
                onClicked: (mouse) => {
                    if (mouse.button === Qt.LeftButton && cell.canPreview)
                        cell.photo.previewPhotoAction.trigger();
                }
            }
            CursorShapeArea {
                anchors.fill: parent
                cursorShape: cell.canPreview ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }
}
