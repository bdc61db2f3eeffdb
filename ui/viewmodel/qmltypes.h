#pragma once

#include "ui/viewmodel/mainviewmodel.h"

#include <QAction>
#include <QQmlEngine>

namespace brevane::viewmodel {

// Makes the QML module "Application" 1.0 available: MainViewModel, UserViewModel and
// PhotoViewModel, none of them creatable from QML. Call before the main window document is
// loaded.
void registerQmlTypes();

// The main view model's update slot answers through a bool&, a type the methods of a class
// declared QML_ELEMENT cannot have, so its declaration for QML stands here.
struct MainViewModelForeign {
    Q_GADGET
    QML_FOREIGN(brevane::viewmodel::MainViewModel)
    QML_NAMED_ELEMENT(MainViewModel)
    QML_UNCREATABLE("Cant'create MainViewModel!")
};

// The view models hand their commands to QML as QActions; described here, so the build's tools
// know a command's `enabled` and `trigger()`. Not a type documents can name.
struct ActionForeign {
    Q_GADGET
    QML_FOREIGN(QAction)
    QML_ANONYMOUS
};

} // namespace brevane::viewmodel
