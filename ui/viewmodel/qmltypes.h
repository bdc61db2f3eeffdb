#pragma once

#include "ui/viewmodel/mainviewmodel.h"

#include <QQmlEngine>

namespace ViewModel {

// Makes the QML module "Application" 1.0 available: MainViewModel, UserViewModel and
// PhotoViewModel, none of them creatable from QML. This call keeps the module's generated
// registration linked. Call before the main window document is loaded.
void registerQmlTypes();

// The main view model's update slot answers through a bool&, a type the methods of a class
// declared QML_ELEMENT cannot have, so its declaration for QML stands here.
struct MainViewModelForeign {
    Q_GADGET
    QML_FOREIGN(ViewModel::MainViewModel)
    QML_NAMED_ELEMENT(MainViewModel)
    QML_UNCREATABLE("Cant'create MainViewModel!")
};

} // namespace ViewModel
