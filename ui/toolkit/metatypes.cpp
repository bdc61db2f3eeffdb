#include "ui/toolkit/metatypes.h"

#include "ui/toolkit/listchangedsignalargs.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/signalargs.h"

#include <QMetaType>
#include <QQuickImageProvider>

#include <mutex>

namespace ComponentModel {

void registerMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Enumeration of the binding helpers of the same toolkit family; it travels as an int.
        qRegisterMetaType<int>("Bindings::Binding::Mode");
        qRegisterMetaType<ListChangedSignalArgs>("ComponentModel::ListChangedSignalArgs");
        qRegisterMetaType<ListChangedSignalArgs::Action>("ComponentModel::ListChangedSignalArgs::Action");
        qRegisterMetaType<Platform::Architecture>("ComponentModel::Platform::Architecture");
        qRegisterMetaType<PropertyChangedSignalArgs>("ComponentModel::PropertyChangedSignalArgs");
        qRegisterMetaType<SelectionChangedSignalArgs>("ComponentModel::SelectionChangedSignalArgs");
        qRegisterMetaType<SignalArgs>("ComponentModel::SignalArgs");
        qRegisterMetaType<QQuickImageProvider*>("QQuickImageProvider*");
    });
}

} // namespace ComponentModel
