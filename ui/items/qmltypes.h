#pragma once

namespace Gui {

// Makes the QML module "Gui" 1.0 (CursorShapeArea, DropArea) available; the button component
// is served under "qrc:/gui/qml" in any case. The types are declared in their headers; this call
// keeps the module's generated registration linked. Call before the first document is loaded.
void registerQmlTypes();

} // namespace Gui
