import QtQuick
import QtTest
import Gui 1.0

Item {
    width: 100
    height: 100

    Component {
        id: areaComponent
        CursorShapeArea { anchors.fill: parent }
    }

    SignalSpy { id: spy; signalName: "cursorShapeChanged" }

    TestCase {
        name: "CursorShapeArea"

        function init() { spy.clear() }

        function test_freshAreaReadsArrowAndFirstWriteSignals() {
            var area = createTemporaryObject(areaComponent, parent)
            spy.target = area
            compare(area.cursorShape, Qt.ArrowCursor)
            area.cursorShape = Qt.ArrowCursor
            compare(spy.count, 1, "nothing was written before, so the arrow is a change")
            area.cursorShape = Qt.ArrowCursor
            compare(spy.count, 1)
        }

        function test_sameShapeTwiceSignalsOnce() {
            var area = createTemporaryObject(areaComponent, parent)
            spy.target = area
            area.cursorShape = Qt.IBeamCursor
            area.cursorShape = Qt.IBeamCursor
            compare(spy.count, 1)
            compare(area.cursorShape, Qt.IBeamCursor)
            compare(dragDriver.cursorShape(area), Qt.IBeamCursor)
            area.cursorShape = Qt.PointingHandCursor
            compare(spy.count, 2)
            compare(area.cursorShape, Qt.PointingHandCursor)
        }
    }
}
