import QtQuick

// The mark around the control that has the keyboard focus; put it inside the control.
Rectangle {
    anchors.fill: parent
    anchors.margins: -1
    color: "transparent"
    border.color: systemPalette.highlight
    border.width: 2
    radius: Units.cornerRadius
    z: 10

    SystemPalette {
        id: systemPalette
    }
}
