#pragma once

namespace brevane::items {

// Makes the QML module "Gui" 1.0 (CursorShapeArea, DropArea, SemitransparentButton) available.
// Call before the first document that imports it.
void registerQmlTypes();

} // namespace brevane::items
