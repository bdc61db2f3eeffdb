#pragma once

namespace ViewModel {

// Makes the QML module "Application" 1.0 available: MainViewModel, UserViewModel and
// PhotoViewModel, declared in their headers as not creatable from QML. This call keeps the
// module's generated registration linked. Call before the main window document is loaded.
void registerQmlTypes();

} // namespace ViewModel
