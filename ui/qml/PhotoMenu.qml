import QtQuick
import QtQuick.Controls
import Application 1.0 as Application

// The context menu of a photo cell; `target` is the photo it was opened for.
Menu {
    id: menu
    objectName: "photoMenu"

    property Application.PhotoViewModel target: null

    // A short answer from the photo's commands, for the window to show.
    signal noticed(string message)

    Connections {
        target: menu.target
        function onNoticed(message) {
            menu.noticed(message);
        }
    }

    MenuItem {
        text: qsTr("View photo")
        enabled: menu.target !== null && menu.target.previewPhotoAction.enabled
        onTriggered: if (enabled)
            menu.target.previewPhotoAction.trigger()
    }
    MenuItem {
        text: qsTr("Show in folder")
        enabled: menu.target !== null && menu.target.showPhotoAction.enabled
        onTriggered: if (enabled)
            menu.target.showPhotoAction.trigger()
    }
    MenuItem {
        text: qsTr("Copy url")
        enabled: menu.target !== null && menu.target.copyUrlAction.enabled
        onTriggered: if (enabled)
            menu.target.copyUrlAction.trigger()
    }
}
