/*
 * A QML item whose cursorShape property sets the item's cursor; the change signal fires only when
 * a different shape is written.
 */
#include "ui/items/cursorshapearea.h"

#include <QCursor>

namespace brevane::items {

CursorShapeArea::CursorShapeArea(QQuickItem* parent) : QQuickItem(parent) {}

Qt::CursorShape CursorShapeArea::cursorShape() const
{
    return cursor().shape();
}

void CursorShapeArea::setCursorShape(Qt::CursorShape shape)
{
    // shape_ starts at -1, so the first write always applies, even the arrow.
    if (int(shape) == shape_)
        return;
    shape_ = int(shape);
    setCursor(QCursor(shape));
    emit cursorShapeChanged();
}

} // namespace brevane::items
