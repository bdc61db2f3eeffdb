#pragma once

namespace ComponentModel {

// Makes the QML module "ComponentModel" 1.0 (Transform, Platform) available and registers the
// toolkit's meta-types. The module's types are declared in their headers; this call keeps its
// generated registration linked into the program. Call before the first document that imports it.
void registerQmlTypes();

} // namespace ComponentModel
