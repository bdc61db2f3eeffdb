import QtQuick
import QtTest
import Gui 1.0 as G

Item {
    width: 200
    height: 200

    G.DropArea {
        id: area
        anchors.fill: parent
        property var dropped: []
        onFileDropped: function(path) { dropped.push(path) }
    }

    readonly property string fileA: "file:///tmp/photos/a b.jpg"
    readonly property string fileB: "file:///tmp/photos/%232%20100%25.png"
    readonly property string web: "https://127.0.0.1/page"

    TestCase {
        name: "DropArea"
        when: windowShown

        function init() {
            area.dropped = []
            dragDriver.setCursorShape(area, Qt.IBeamCursor)
        }

        function test_dropReportsLocalFilesInOrder() {
            verify(dragDriver.enter(area, [fileA, web, fileB]))
            compare(dragDriver.cursorShape(area), Qt.DragMoveCursor)
            verify(dragDriver.drop(area, [fileA, web, fileB]))
            compare(area.dropped, ["/tmp/photos/a b.jpg", "/tmp/photos/#2 100%.png"])
            compare(dragDriver.cursorShape(area), Qt.ArrowCursor)
        }

        function test_webAddressesOnlyAreRefused() {
            verify(!dragDriver.enter(area, [web, "http://127.0.0.1/other"]))
            compare(dragDriver.cursorShape(area), Qt.IBeamCursor)
            verify(!dragDriver.enter(area, []))
            compare(dragDriver.cursorShape(area), Qt.IBeamCursor)
            compare(area.dropped, [])
        }

        function test_leavingRestoresTheCursor() {
            verify(dragDriver.enter(area, [web, fileA]))
            compare(dragDriver.cursorShape(area), Qt.DragMoveCursor)
            dragDriver.leave(area)
            compare(dragDriver.cursorShape(area), Qt.ArrowCursor)
            compare(area.dropped, [])
        }
    }
}
