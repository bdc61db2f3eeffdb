/*
 * Makes DropArea and CursorShapeArea creatable from QML under the module Gui, version 1.0.
 */
#include "gui/qmltypes.h"

#include "gui/cursorshapearea.h"
#include "gui/droparea.h"

#include <QtQml>

namespace Gui {

void registerQmlTypes() {
    qmlRegisterType<DropArea>("Gui", 1, 0, "DropArea");
    qmlRegisterType<CursorShapeArea>("Gui", 1, 0, "CursorShapeArea");
}

} // namespace Gui
