#pragma once

#include <QString>

namespace brevane::qml {

// The main window's document, in the QML module "MainView" 1.0 this folder builds.
inline QString documentUrl()
{
    return QStringLiteral("qrc:/qt-project.org/imports/MainView/mainview.qml");
}

} // namespace brevane::qml
