/*
 * Registers the two items as creatable QML types in module "Gui" 1.0.
 */
#include "ui/items/qmltypes.h"

#include "ui/items/cursorshapearea.h"
#include "ui/items/droparea.h"

#include <QtQml>

namespace Gui {

void registerQmlTypes()
{
    qmlRegisterType<DropArea>("Gui", 1, 0, "DropArea");
    qmlRegisterType<CursorShapeArea>("Gui", 1, 0, "CursorShapeArea");
}

} // namespace Gui
