import QtQuick
import QtQuick.Controls
import Application 1.0 as Application

// The context menu of a user row; `target` is the user it was opened for.
Menu {
    id: menu
    objectName: "userMenu"

    property Application.UserViewModel target: null
    readonly property bool canUpdate: target !== null && target.updateAction.enabled
    readonly property bool canStop: target !== null && target.stopAction.enabled

    MenuItem {
        text: menu.canStop ? qsTr("Stop update") : qsTr("Update photos")
        enabled: menu.canUpdate || menu.canStop
        onTriggered: {
            if (menu.canUpdate)
                menu.target.updateAction.trigger();
            else if (menu.canStop)
                menu.target.stopAction.trigger();
        }
    }
    MenuItem {
        text: qsTr("Unfollow")
        enabled: menu.target !== null && menu.target.removeAction.enabled
        onTriggered: {
            if (enabled)
                menu.target.removeAction.trigger();
        }
    }
}
