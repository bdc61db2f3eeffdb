#pragma once

namespace Gui {

// Registers the QML module "Gui" 1.0 (CursorShapeArea, DropArea) and makes the button
// component available under "qrc:/gui/qml". Call once, before the first document is loaded.
void registerQmlTypes();

} // namespace Gui
