#pragma once

namespace ViewModel {

// Registers the QML module "Application" 1.0: MainViewModel, UserViewModel and
// PhotoViewModel, none of them creatable from QML. Call once, before the main window
// document is loaded.
void registerQmlTypes();

} // namespace ViewModel
