import QtQuick
import QtTest
import Gui

Item {
    width: 300
    height: 200

    Component {
        id: buttonComponent
        SemitransparentButton { x: 20; y: 20 }
    }

    SignalSpy { id: clickSpy; signalName: "clicked" }

    TestCase {
        name: "SemitransparentButton"
        when: windowShown

        function make(properties) {
            var button = createTemporaryObject(buttonComponent, parent, properties)
            verify(button)
            clickSpy.clear()
            clickSpy.target = button
            return button
        }

        function test_backgroundFadesWithTheMouse_data() {
            return [
                { tag: "defaults", props: {}, rest: 0.25, hover: 1.0, press: 1.0 },
                { tag: "own opacities", props: { normalOpacity: 0.1, hoverOpacity: 0.5,
                                                 pressedOpacity: 0.8 },
                  rest: 0.1, hover: 0.5, press: 0.8 },
            ]
        }

        function test_backgroundFadesWithTheMouse(data) {
            var props = data.props
            props.iconSource = testIcon
            var button = make(props)
            compare(button.state, "onlyicon")
            mouseMove(parent, 290, 190)
            verify(!button.containsMouse)
            fuzzyCompare(button.background.opacity, data.rest, 0.001)

            mouseMove(button, button.width / 2, button.height / 2)
            tryCompare(button, "containsMouse", true)
            fuzzyCompare(button.background.opacity, data.hover, 0.001)

            mousePress(button)
            verify(button.pressed)
            fuzzyCompare(button.background.opacity, data.press, 0.001)
            compare(button.contentItem.opacity, 1, "only the background fades")
            mouseRelease(button)
            compare(clickSpy.count, 1)

            mouseMove(parent, 290, 190)
            tryCompare(button, "containsMouse", false)
            fuzzyCompare(button.background.opacity, data.rest, 0.001)
        }

        function test_releaseOutsideDoesNotClick() {
            var button = make({ text: "Update" })
            mousePress(button)
            mouseMove(parent, 290, 190)
            mouseRelease(parent, 290, 190)
            compare(clickSpy.count, 0)
        }

        function test_implicitSizeFollowsTheState() {
            var textOnly = make({ text: "Update" })
            var label = findChild(textOnly, "label")
            compare(textOnly.state, "onlytext")
            verify(label.paintedWidth > 0)
            compare(textOnly.implicitWidth, label.paintedWidth + 12)
            compare(textOnly.implicitHeight, label.paintedHeight + 9)

            var iconOnly = make({ iconSource: testIcon })
            var icon = findChild(iconOnly, "icon")
            tryCompare(icon, "status", Image.Ready)
            compare(iconOnly.state, "onlyicon")
            compare(iconOnly.implicitWidth, 16 + 3)
            compare(iconOnly.implicitHeight, 12 + 4)

            var both = make({ iconSource: testIcon, text: "Unfollow", textBold: true })
            var bothLabel = findChild(both, "label")
            var bothIcon = findChild(both, "icon")
            tryCompare(bothIcon, "status", Image.Ready)
            compare(both.state, "horizontal")
            verify(bothLabel.font.bold)
            compare(both.implicitWidth, bothLabel.paintedWidth + 16 + 16)
            compare(both.implicitHeight, Math.max(bothLabel.paintedHeight, 12) + 9)
            compare(bothIcon.x, 5)
            compare(bothLabel.x + bothLabel.width, both.width - 8)
        }

        function test_textColour() {
            var plain = make({ text: "a" })
            var highlighted = make({ text: "a", highlightTextColor: true })
            compare(findChild(plain, "label").color, plain.palette.buttonText)
            compare(findChild(highlighted, "label").color, highlighted.palette.highlightedText)
        }
    }
}
