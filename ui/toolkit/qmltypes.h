#pragma once

namespace ComponentModel {

// Registers the QML module "ComponentModel" 1.0: Transform and Platform. Call once, before the
// first document that imports it is loaded.
void registerQmlTypes();

} // namespace ComponentModel
