/*
 * Registers the toolkit's signal records, their enumerations and the image provider pointer with
 * the meta-type system. It does so inside one std::call_once, so concurrent first calls from
 * several threads still register exactly once.
 */
#include "ui/toolkit/metatypes.h"

#include "ui/toolkit/listchangedsignalargs.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/signalargs.h"

#include <QMetaType>
#include <QQuickImageProvider>

#include <mutex>

namespace brevane::toolkit {

void registerMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Enumeration of the binding helpers of the same toolkit family; it travels as an int.
        qRegisterMetaType<int>("Bindings::Binding::Mode");
        qRegisterMetaType<ListChangedSignalArgs>("brevane::toolkit::ListChangedSignalArgs");
        qRegisterMetaType<ListChangedSignalArgs::Action>("brevane::toolkit::ListChangedSignalArgs::Action");
        qRegisterMetaType<Platform::Architecture>("brevane::toolkit::Platform::Architecture");
        qRegisterMetaType<PropertyChangedSignalArgs>("brevane::toolkit::PropertyChangedSignalArgs");
        qRegisterMetaType<SelectionChangedSignalArgs>("brevane::toolkit::SelectionChangedSignalArgs");
        qRegisterMetaType<SignalArgs>("brevane::toolkit::SignalArgs");
        // Lets a provider pointer travel inside a QVariant or as a queued signal argument.
        qRegisterMetaType<QQuickImageProvider*>("QQuickImageProvider*");
    });
}

} // namespace brevane::toolkit
