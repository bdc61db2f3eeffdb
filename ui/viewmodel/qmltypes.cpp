/*
 * Registers the three view model types with QML in the module "Application" 1.0, all uncreatable.
 * Documents can name the types and use their properties and enums, but only C++ supplies the
 * instances.
 */
#include "ui/viewmodel/qmltypes.h"

#include "ui/viewmodel/mainviewmodel.h"
#include "ui/viewmodel/photoviewmodel.h"
#include "ui/viewmodel/userviewmodel.h"

#include <QQmlEngine>

namespace ViewModel {

void registerQmlTypes()
{
    const char* uri = "Application";
    qmlRegisterUncreatableType<MainViewModel>(uri, 1, 0, "MainViewModel", QStringLiteral("Cant'create MainViewModel!"));
    qmlRegisterUncreatableType<UserViewModel>(uri, 1, 0, "UserViewModel", QStringLiteral("Cant'create UserViewModel!"));
    qmlRegisterUncreatableType<PhotoViewModel>(uri, 1, 0, "PhotoViewModel",
                                               QStringLiteral("Cant'create PhotoViewModel!"));
}

} // namespace ViewModel
