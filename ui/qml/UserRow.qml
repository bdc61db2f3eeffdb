import QtQuick
import Gui 1.0
import Application 1.0 as Application

// One followed user in the list: status, name, update/stop and unfollow buttons, and the
// photo grid, collapsed to its latest rows until the link below it expands it.
Item {
    id: entry
    objectName: "userEntry"

    // The list model's one role. A removed row outlives its object for a moment: read through guards.
    required property Application.UserViewModel object
    required property int index
    readonly property Application.UserViewModel user: object
    // Pointing-hand cursors over the buttons, as on the Mac.
    property bool macStyle: false

    // Grid pitch; each thumbnail leaves a gap to the next one.
    readonly property int cellSize: 125
    readonly property int cellGap: 5
    readonly property int collapsedRows: 2
    readonly property int indent: 30
    // Room right of the grid and below the row.
    readonly property int spacing: 20
    readonly property int statusSize: Units.iconSize
    // The name: larger than the text around it, with room above it and a little below.
    readonly property int nameEnlargement: 4
    readonly property int nameRowRoom: 30
    readonly property int nameBottomMargin: 10
    readonly property int statusGap: 7
    // The status line tucks up under the name; the grid keeps a gap below it.
    readonly property int statusLineLift: 6
    readonly property int statusLineGap: 8
    readonly property int linkGap: 7
    // The keyboard's frame stands in from the row's edge.
    readonly property int focusInset: 2
    readonly property real highlightOpacity: 0.25
    readonly property int highlightFade: 300
    readonly property int nameSlide: 100
    // The unfollow button stays faintly there while the row is not under the mouse.
    readonly property real restingRemoveOpacity: 0.15

    readonly property int userState: user ? user.state : Application.UserViewModel.DoneState
    readonly property bool initState: userState === Application.UserViewModel.InitState
    readonly property bool loadState: userState === Application.UserViewModel.LoadState
    readonly property bool errorState: userState === Application.UserViewModel.ErrorState
    readonly property bool canUpdate: user !== null && user.updateAction.enabled
    readonly property bool canStop: user !== null && user.stopAction.enabled
    readonly property bool canRemove: user !== null && user.removeAction.enabled
    readonly property bool canUpdateOrStop: canUpdate || canStop
    readonly property bool hovered: rowMouse.containsMouse || updateButton.containsMouse || removeButton.containsMouse
    readonly property int columns: Math.max(1, Math.floor(grid.width / cellSize))
    readonly property int rows: Math.ceil(grid.count / columns)
    readonly property bool canCollapse: rows > collapsedRows
    // Set by the list, which keeps it while the row is scrolled away and built again.
    property bool collapsed: true
    // Set for a moment when the name is followed again, to show which row it is.
    property bool highlighted: false
    // The row the keyboard works on, while the list has the focus.
    property bool current: false
    // The photo chosen with the arrow keys; -1 for none.
    property int currentPhoto: -1
    // Photos the arrow keys can reach: those shown.
    readonly property int reachablePhotos: collapsed && canCollapse ? Math.min(grid.count, collapsedRows * columns) : grid.count
    // The one short line under the name: why the last load failed, that it was stopped, or
    // what it passed over for good.
    readonly property string statusText: !user ? "" : errorState ? (user.errorText !== "" ? user.errorText : qsTr("Can't update photos...")) : user.incomplete && !loadState ? qsTr("Update stopped") : user.skippedText
    // The part of the list's viewport this row covers, in the row's coordinates.
    readonly property real viewTop: ListView.view ? ListView.view.contentY - y : 0
    readonly property real viewBottom: ListView.view ? viewTop + ListView.view.height : height

    // `area` and the point in its coordinates say where a menu opens.
    signal menuRequested(Application.UserViewModel user, Item area, real x, real y)
    signal photoMenuRequested(Application.PhotoViewModel photo, Item area, real x, real y)
    signal expandRequested(bool expand)
    // A short answer from a photo's command, for the window to show.
    signal noticed(string message)
    // Asks the list to scroll the part of this row from `top` to `bottom` into view.
    signal revealRequested(real top, real bottom)

    Accessible.role: Accessible.ListItem
    Accessible.name: user ? user.name : ""
    Accessible.description: statusText
    Accessible.focusable: true
    Accessible.focused: current

    onCurrentChanged: {
        if (!current)
            currentPhoto = -1;
    }

    // Enter: the chosen photo opens, else the whole grid shows or folds.
    function activate() {
        if (currentPhoto >= 0) {
            var cell = grid.itemAtIndex(currentPhoto) as PhotoCell;
            if (cell && cell.canPreview)
                cell.photo.previewPhotoAction.trigger();
        } else if (canCollapse && !initState) {
            expandRequested(collapsed);
        }
    }

    // The user's menu at the name, or the chosen photo's at the photo.
    function openMenu() {
        var cell = currentPhoto >= 0 ? grid.itemAtIndex(currentPhoto) as PhotoCell : null;
        if (cell)
            photoMenuRequested(cell.photo, cell, cell.width / 2, cell.height / 2);
        else
            menuRequested(user, nameText, 0, nameText.height);
    }

    // Moves the chosen photo by `step`; false when there is nowhere to go.
    function movePhoto(step) {
        if (reachablePhotos === 0 || initState)
            return false;
        var next = currentPhoto < 0 ? 0 : currentPhoto + step;
        if (next < 0 || next >= reachablePhotos)
            return currentPhoto >= 0;
        currentPhoto = next;
        var top = grid.y + Math.floor(next / columns) * cellSize;
        revealRequested(top, top + cellSize);
        return true;
    }
    height: !grid.visible ? grid.y + spacing : !link.visible ? grid.y + grid.height + spacing : link.y + link.height + spacing

    SystemPalette {
        id: systemPalette
    }
    // Measures nothing: its font is the application's, which the name is drawn larger than.
    FontMetrics {
        id: applicationFont
    }

    FocusFrame {
        objectName: "rowFocus"
        visible: entry.current && entry.currentPhoto < 0
        anchors.margins: entry.focusInset
    }

    Rectangle {
        id: highlight
        objectName: "rowHighlight"
        anchors.fill: parent
        color: systemPalette.highlight
        opacity: entry.highlighted ? entry.highlightOpacity : 0
        Behavior on opacity  {
            NumberAnimation {
                duration: entry.highlightFade
            }
        }
    }

    Item {
        id: nameRow
        width: parent.width
        height: nameText.height + entry.nameRowRoom

        Item {
            id: statusPicture
            objectName: "statusPicture"
            x: entry.indent
            width: entry.statusSize
            height: entry.statusSize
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
            // The line under the name says what went wrong; this says what exactly failed.
            readonly property string tooltipText: !entry.errorState ? qsTr("Updating user photos") : entry.user && entry.user.errorDetail ? entry.user.errorDetail : entry.statusText
            Accessible.role: Accessible.Graphic
            Accessible.name: tooltipText
            readonly property alias tip: statusTip
            PlainToolTip {
                id: statusTip
                text: statusPicture.tooltipText
                visible: statusMouse.containsMouse
                delay: Units.tooltipDelay
            }
        }

        MouseArea {
            id: rowMouse
            x: nameText.x
            width: removeButton.x + removeButton.width - x
            height: parent.height
            hoverEnabled: true
            acceptedButtons: Qt.RightButton
            onPressed: mouse => entry.menuRequested(entry.user, this, mouse.x, mouse.y)
        }

        Text {
            id: nameText
            objectName: "nameText"
            x: statusPicture.visible ? statusPicture.x + statusPicture.width + entry.statusGap : entry.indent
            anchors.bottom: parent.bottom
            anchors.bottomMargin: entry.nameBottomMargin
            text: entry.user ? entry.user.name : ""
            textFormat: Text.PlainText
            color: systemPalette.text
            font.pointSize: applicationFont.font.pointSize + entry.nameEnlargement
            Behavior on x  {
                SmoothedAnimation {
                    duration: entry.nameSlide
                    velocity: -1
                }
            }
        }

        SemitransparentButton {
            id: updateButton
            objectName: "updateButton"
            anchors {
                left: nameText.right
                leftMargin: Units.margin
                verticalCenter: nameText.verticalCenter
            }
            // Not there at all while neither command can run: no hover, tooltip or click.
            visible: entry.canUpdateOrStop
            iconSource: entry.canUpdate ? "qrc:/image/item-update" : "qrc:/image/item-stop"
            tooltip: entry.canUpdate ? qsTr("Update photos") : qsTr("Stop update")
            opacity: (entry.hovered || entry.current) && entry.canUpdateOrStop ? 1 : 0
            Behavior on opacity  {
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
            onClicked: {
                if (entry.canUpdate)
                    entry.user.updateAction.trigger();
                else if (entry.canStop)
                    entry.user.stopAction.trigger();
            }
            CursorShapeArea {
                anchors.fill: parent
                cursorShape: entry.macStyle ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }

        SemitransparentButton {
            id: removeButton
            objectName: "removeButton"
            // Its right edge lines up with the last whole thumbnail of the grid.
            x: grid.x + entry.columns * entry.cellSize - entry.cellGap - width
            anchors.verticalCenter: nameText.verticalCenter
            iconSource: "qrc:/image/item-remove"
            tooltip: qsTr("Unfollow")
            visible: entry.canRemove
            opacity: (entry.hovered || entry.current) && entry.canUpdateOrStop ? 1 : entry.restingRemoveOpacity
            Behavior on opacity  {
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
            onClicked: if (entry.canRemove)
                entry.user.removeAction.trigger()
            CursorShapeArea {
                anchors.fill: parent
                cursorShape: entry.macStyle ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }

    Text {
        id: statusLine
        objectName: "statusLine"
        anchors {
            top: nameRow.bottom
            topMargin: -entry.statusLineLift
            left: parent.left
            leftMargin: entry.indent
            right: parent.right
            rightMargin: entry.spacing
        }
        visible: text !== ""
        text: entry.statusText
        // A refusal may quote what a page said: never markup.
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: entry.errorState ? "#c0392b" : systemPalette.mid
        PlainToolTip {
            text: statusPicture.tooltipText
            visible: statusLineMouse.containsMouse && entry.errorState
            delay: Units.tooltipDelay
        }

        MouseArea {
            id: statusLineMouse
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
        }
    }

    GridView {
        id: grid
        objectName: "photoGrid"
        anchors {
            top: statusLine.visible ? statusLine.bottom : nameRow.bottom
            topMargin: statusLine.visible ? entry.statusLineGap : 0
            left: parent.left
            leftMargin: entry.indent
            right: parent.right
            rightMargin: entry.spacing
        }
        height: (entry.collapsed && entry.canCollapse ? entry.collapsedRows : entry.rows) * entry.cellSize
        Behavior on height  {
            SmoothedAnimation {
                duration: Units.fade
                velocity: -1
            }
        }
        cellWidth: entry.cellSize
        cellHeight: entry.cellSize
        // Never scrolled: only the cells inside the list's viewport are built, so an
        // expanded grid of thousands of photos builds a screenful (negative margins shrink
        // the range the grid fills).
        cacheBuffer: 0
        displayMarginBeginning: -Math.max(0, Math.min(height, entry.viewTop - y))
        displayMarginEnd: -Math.max(0, Math.min(height, y + height - entry.viewBottom))
        interactive: false
        clip: true
        visible: !entry.initState
        model: entry.user ? entry.user.photoListModel : null
        // The row's ids, read by each cell (see the list's delegate in mainview.qml).
        // qmllint disable unqualified
        delegate: PhotoCell {
            width: entry.cellSize - entry.cellGap
            height: entry.cellSize - entry.cellGap
            selected: entry.current && index === entry.currentPhoto
            onMenuRequested: (photo, area, x, y) => entry.photoMenuRequested(photo, area, x, y)
            onNoticed: message => entry.noticed(message)
        }
        // qmllint enable unqualified
    }

    Text {
        id: link
        objectName: "expandLink"
        anchors {
            top: grid.bottom
            topMargin: entry.linkGap
            left: grid.left
            leftMargin: 1
        }
        visible: entry.canCollapse && !entry.initState
        color: "#08c"
        font.underline: linkMouse.containsMouse
        text: entry.collapsed ? qsTr("View all %n photos", "", grid.count) : qsTr("Show only latest photos")
        Accessible.role: Accessible.Link
        Accessible.name: text
        Accessible.onPressAction: entry.expandRequested(entry.collapsed)

        MouseArea {
            id: linkMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: entry.expandRequested(entry.collapsed)
        }
        CursorShapeArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
        }
    }
}
