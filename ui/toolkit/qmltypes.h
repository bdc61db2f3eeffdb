#pragma once

namespace brevane::toolkit {

// Makes the QML module "ComponentModel" 1.0 (Transform, Platform) available and registers the
// toolkit's meta-types. Call before the first document that imports it.
void registerQmlTypes();

// Registers a module's types through the function qt_add_qml_module generates for it
// (qml_register_types_<URI>), once. The call also links that function's object file, and with
// it the module, out of the static library that holds it.
template <void (*generatedRegistration)()> void registerModuleOnce()
{
    static const bool registered = (generatedRegistration(), true);
    static_cast<void>(registered);
}

} // namespace brevane::toolkit
