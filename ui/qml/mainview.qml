import QtQuick
import QtQuick.Controls
import ComponentModel 1.0 as ComponentModel
import Gui 1.0
import Mvvm 1.0 as Mvvm
import Application 1.0 as Application

// The main window. All logic lives in the view models; this document binds to them,
// triggers their actions and opens message boxes through the view host. The rows, photo
// cells, menus and advertisement bar are the documents beside this one.
// Texts name their context "mainview" explicitly (qsTranslate), the context the translations
// were made with.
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

    // Handed over by the view host.
    required property Application.MainViewModel viewModel

    readonly property bool macStyle: Qt.platform.os === "osx"

    // How long a row followed again stays highlighted.
    readonly property int highlightDuration: 1500
    // An arrow key or a wheel step scrolls the list this far.
    readonly property int scrollStep: 72
    // The hint shown while nobody is followed.
    readonly property int hintWidth: 320
    readonly property int hintPictureSize: 70
    // Its middle sits a little above the window's.
    readonly property real hintHeightShare: 0.97
    // The line under the query field, a shade darker than the window.
    readonly property real separatorShade: 1.3
    // The list's frame while it has the keyboard: a faint line.
    readonly property real listFocusOpacity: 0.6
    // The start's busy overlay stays a moment, then fades out.
    readonly property int busyPause: 350
    readonly property int busyFade: 150
    // While the daily run has the folder: nothing is read or followed until it is done.
    readonly property bool waiting: view.viewModel.state === Application.MainViewModel.WaitingState
    readonly property string waitingReason: qsTranslate("mainview", "Your followed users appear, and Follow works, as soon as it has finished.")

    Mvvm.Dialog {
        id: dialog
    }
    SystemPalette {
        id: systemPalette
    }
    ComponentModel.Transform {
        id: transform
    }

    function showMessage(message) {
        dialog.showMessageDialog(message, Mvvm.Dialog.InformationIcon, "", [qsTranslate("mainview", "Close")]);
    }

    function showUpdate(message, retVal) {
        var index = dialog.showMessageDialog(message, Mvvm.Dialog.InformationIcon, "", [qsTranslate("mainview", "Open Site"), qsTranslate("mainview", "Close")], 0);
        retVal.needUpdate = index === 0;
    }

    function showAdvertisement(url, text, banner) {
        adBar.show(text, banner);
    }

    function follow() {
        if (!view.viewModel.addUserAction.enabled)
            return;
        view.viewModel.addUserAction.trigger();
        // A refused name stays in the field to be mended; the line below it says why.
        if (view.viewModel.queryProblem !== "")
            return;
        queryField.text = "";
        userArea.forceActiveFocus();
    }

    function showNotice(message) {
        noticeBar.show(message);
    }

    // Opens `menu` at the point (x, y) of `area`.
    function popupAt(menu, area, x, y) {
        var point = area.mapToItem(view, x, y);
        menu.popup(view, point.x, point.y);
    }

    Component.onCompleted: {
        view.viewModel.messageReceived.connect(showMessage);
        view.viewModel.updateReceived.connect(showUpdate);
        view.viewModel.advertisementReceived.connect(showAdvertisement);
        queryField.forceActiveFocus();
    }

    Connections {
        target: view.viewModel
        // A new row, or one already followed: scrolled into view, the latter highlighted.
        function onUserShown(index, highlight) {
            userList.positionViewAtIndex(index, ListView.Contain);
            if (highlight) {
                userList.highlightIndex = index;
                highlightTimer.restart();
            }
        }
    }

    Timer {
        id: highlightTimer
        interval: view.highlightDuration
        onTriggered: userList.highlightIndex = -1
    }

    TextField {
        id: queryField
        objectName: "queryField"
        anchors {
            left: parent.left
            right: followButton.left
            top: parent.top
            margins: Units.margin
        }
        height: followButton.height
        text: view.viewModel.query
        placeholderText: qsTranslate("mainview", "Enter Instagram username")
        selectByMouse: true
        focus: true
        Accessible.name: qsTranslate("mainview", "Instagram username or address")
        Accessible.description: view.viewModel.queryProblem
        onTextChanged: view.viewModel.query = text
        onAccepted: view.follow()

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onPressed: mouse => view.popupAt(queryMenu, this, mouse.x, mouse.y)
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
            margins: Units.margin
        }
        text: qsTranslate("mainview", "Follow")
        enabled: view.viewModel.addUserAction.enabled
        ToolTip.text: qsTranslate("mainview", "Follow Instagram user")
        ToolTip.visible: hovered
        ToolTip.delay: Units.tooltipDelay
        Accessible.name: text
        Accessible.description: view.waiting ? view.waitingReason : ToolTip.text
        onClicked: view.follow()
        Keys.onReturnPressed: view.follow()
        Keys.onEnterPressed: view.follow()

        FocusFrame {
            visible: followButton.visualFocus
        }
    }

    Text {
        id: queryProblem
        objectName: "queryProblem"
        anchors {
            left: queryField.left
            right: followButton.right
            top: queryField.bottom
            topMargin: Units.smallMargin
        }
        visible: text !== ""
        text: view.viewModel.queryProblem
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: "#c0392b"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Rectangle {
        id: separator
        anchors {
            left: parent.left
            right: parent.right
            top: queryProblem.visible ? queryProblem.bottom : queryField.bottom
            topMargin: Units.margin
        }
        height: 1
        color: Qt.darker(systemPalette.window, view.separatorShade)
    }

    FocusScope {
        id: userArea
        objectName: "userArea"
        anchors {
            left: parent.left
            right: parent.right
            top: separator.bottom
            bottom: undoBar.visible ? undoBar.top : noticeBar.visible ? noticeBar.top : adBar.visible ? adBar.top : parent.bottom
        }
        activeFocusOnTab: true

        // Rows not yet built count at an estimated height: the list's origin moves as they are.
        readonly property real minimumValue: userList.originY
        readonly property real maximumValue: Math.max(minimumValue, userList.originY + userList.contentHeight - userList.height)

        function scrollTo(value) {
            userList.contentY = Math.max(minimumValue, Math.min(maximumValue, value));
        }

        // Shows the part of the current row from `top` to `bottom` (row coordinates).
        function reveal(top, bottom) {
            var row = userList.currentItem as UserRow;
            if (!row)
                return;
            if (row.y + top < userList.contentY)
                scrollTo(row.y + top);
            else if (row.y + bottom > userList.contentY + userList.height)
                scrollTo(row.y + bottom - userList.height);
        }

        // Tab and Shift+Tab go from row to row, and on out of the list at either end.
        function moveRow(step) {
            var next = userList.currentIndex < 0 ? (step > 0 ? 0 : userList.count - 1) : userList.currentIndex + step;
            if (next < 0 || next >= userList.count)
                return false;
            userList.currentIndex = next;
            userList.positionViewAtIndex(next, ListView.Contain);
            return true;
        }

        onActiveFocusChanged: {
            if (activeFocus && (userList.currentIndex < 0 || userList.currentIndex >= userList.count) && userList.count > 0)
                moveRow(1);
        }

        Keys.onTabPressed: event => {
            event.accepted = moveRow(1);
        }
        Keys.onBacktabPressed: event => {
            event.accepted = moveRow(-1);
        }

        // The keys of the current row: Enter opens "View all" (or the chosen photo), F5
        // updates, Delete unfollows, the Menu key or Shift+F10 opens the menu, arrows choose
        // a photo. Anything else falls through to scrolling.
        function rowKey(event) {
            var row = userList.currentItem as UserRow;
            if (!row || !row.user)
                return false;
            var menuKey = event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier));
            if (menuKey) {
                row.openMenu();
                return true;
            }
            switch (event.key) {
            case Qt.Key_Return:
            case Qt.Key_Enter:
                row.activate();
                return true;
            case Qt.Key_F5:
                if (row.canUpdate)
                    row.user.updateAction.trigger();
                return true;
            case Qt.Key_Delete:
                if (row.canRemove)
                    row.user.removeAction.trigger();
                return true;
            case Qt.Key_Escape:
                if (row.currentPhoto < 0)
                    return false;
                row.currentPhoto = -1;
                return true;
            case Qt.Key_Left:
                return row.movePhoto(-1);
            case Qt.Key_Right:
                return row.movePhoto(1);
            case Qt.Key_Up:
                return row.currentPhoto >= 0 && row.movePhoto(-row.columns);
            case Qt.Key_Down:
                return row.currentPhoto >= 0 && row.movePhoto(row.columns);
            }
            return false;
        }

        // The last rows take their real height only once built there.
        function scrollToEnd() {
            userList.positionViewAtEnd();
            userList.forceLayout();
            scrollTo(maximumValue);
        }

        Keys.onPressed: event => {
            if (rowKey(event)) {
                event.accepted = true;
                return;
            }
            switch (event.key) {
            case Qt.Key_PageUp:
                scrollTo(userList.contentY - userList.height);
                break;
            case Qt.Key_PageDown:
                scrollTo(userList.contentY + userList.height);
                break;
            case Qt.Key_Up:
                scrollTo(userList.contentY - view.scrollStep);
                break;
            case Qt.Key_Down:
                scrollTo(userList.contentY + view.scrollStep);
                break;
            case Qt.Key_Home:
                userList.positionViewAtBeginning();
                break;
            case Qt.Key_End:
                scrollToEnd();
                break;
            default:
                return;
            }
            event.accepted = true;
        }

        Rectangle {
            anchors.fill: parent
            color: systemPalette.base
        }

        // Scrolls itself, so only the rows on screen exist: a start with a hundred users
        // builds a handful of rows.
        ListView {
            id: userList
            objectName: "userList"
            anchors.fill: parent
            interactive: false
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: view.viewModel.userListModel
            currentIndex: -1
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            Accessible.role: Accessible.List
            Accessible.name: qsTranslate("mainview", "Followed users")
            // The users whose whole grid is shown: rows come and go as the list scrolls.
            property var expandedUsers: []
            // The row briefly highlighted because its name was followed again.
            property int highlightIndex: -1
            function setExpanded(user, expand) {
                var others = expandedUsers.filter(u => u !== null && u !== user);
                expandedUsers = expand ? others.concat([user]) : others;
            }
            ScrollBar.vertical: ScrollBar {
                id: verticalScrollBar
                policy: userList.contentHeight > userList.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            // A delegate reads the list's ids. The pragma that tells qmllint so (ComponentBehavior:
            // Bound) loses its value in Qt 6.4's qmlformat, so the check is off for the delegate.
            // qmllint disable unqualified
            delegate: UserRow {
                width: userList.width - (verticalScrollBar.policy === ScrollBar.AlwaysOn ? verticalScrollBar.width : 0)
                macStyle: view.macStyle
                collapsed: userList.expandedUsers.indexOf(user) < 0
                highlighted: index === userList.highlightIndex
                current: ListView.isCurrentItem && userArea.activeFocus
                onRevealRequested: (top, bottom) => userArea.reveal(top, bottom)
                onExpandRequested: expand => userList.setExpanded(user, expand)
                onMenuRequested: (user, area, x, y) => {
                    userMenu.target = user;
                    view.popupAt(userMenu, area, x, y);
                }
                onPhotoMenuRequested: (photo, area, x, y) => {
                    photoMenu.target = photo;
                    view.popupAt(photoMenu, area, x, y);
                }
                onNoticed: message => view.showNotice(message)
            }
            // qmllint enable unqualified
        }

        // One wheel step (120 in angleDelta) moves as far as the arrow keys do.
        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => userArea.scrollTo(userList.contentY - event.angleDelta.y / 120 * view.scrollStep)
        }

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.color: systemPalette.highlight
            border.width: 1
            opacity: view.listFocusOpacity
            visible: userArea.activeFocus
        }
    }

    NoticeBar {
        id: undoBar
        objectName: "undoBar"
        anchors {
            left: parent.left
            right: parent.right
            bottom: noticeBar.visible ? noticeBar.top : adBar.visible ? adBar.top : parent.bottom
        }
        text: view.viewModel.undoText
        actionText: qsTranslate("mainview", "Undo")
        onActionTriggered: view.viewModel.undoUnfollow()
    }

    NoticeBar {
        id: noticeBar
        objectName: "noticeBar"
        anchors {
            left: parent.left
            right: parent.right
            bottom: adBar.visible ? adBar.top : parent.bottom
        }
    }

    AdvertisementBar {
        id: adBar
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
        }
        onActivated: view.viewModel.showAdvertisement()
    }

    Item {
        id: emptyHint
        objectName: "emptyHint"
        visible: userList.count === 0 && !view.waiting
        width: view.hintWidth
        height: view.height * view.hintHeightShare
        anchors {
            top: parent.top
            horizontalCenter: parent.horizontalCenter
        }

        Image {
            id: hintPicture
            width: view.hintPictureSize
            height: view.hintPictureSize
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/image/instagram"
        }

        Text {
            objectName: "hintText"
            anchors {
                left: hintPicture.right
                leftMargin: Units.largeMargin
                right: parent.right
                verticalCenter: parent.verticalCenter
            }
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            color: systemPalette.windowText
            text: qsTranslate("mainview", "Enter an <b>Instagram username</b> in the field above and click \"<b>Follow</b>\". You can also paste an address from the browser's address bar; we'll take care of the rest!")
        }
    }

    // Any press in the list gives it the keyboard focus and still reaches the items below.
    MouseArea {
        anchors.fill: userArea
        acceptedButtons: Qt.AllButtons
        onPressed: mouse => {
            userArea.forceActiveFocus();
            mouse.accepted = false;
        }
    }

    // Over the list only: the query can still be typed, to be followed once the folder opens.
    Rectangle {
        id: waitingPanel
        objectName: "waitingPanel"
        anchors.fill: userArea
        color: systemPalette.base
        visible: view.waiting

        Column {
            anchors.centerIn: parent
            width: view.hintWidth
            spacing: Units.largeMargin

            AnimatedImage {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/image/progress-big"
                playing: waitingPanel.visible
            }
            Text {
                objectName: "waitingText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: systemPalette.windowText
                font.bold: true
                text: qsTranslate("mainview", "Updating in the background…")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "waitingReason"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: systemPalette.windowText
                text: view.waitingReason
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
        }
    }

    Rectangle {
        id: busyOverlay
        objectName: "busyOverlay"
        anchors.fill: parent
        color: "#fff"
        opacity: view.viewModel.state === Application.MainViewModel.InitState ? 1 : 0
        visible: opacity !== 0
        Behavior on opacity  {
            SequentialAnimation {
                PauseAnimation {
                    duration: view.busyPause
                }
                SmoothedAnimation {
                    duration: view.busyFade
                    velocity: -1
                }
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

    UserMenu {
        id: userMenu
    }

    PhotoMenu {
        id: photoMenu
        onNoticed: message => view.showNotice(message)
    }
}
