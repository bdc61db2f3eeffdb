#pragma once

#include <QQmlEngine>
#include <QQuickItem>

namespace brevane::items {

// Gives the region it covers a mouse cursor shape.
class CursorShapeArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Qt::CursorShape cursorShape READ cursorShape WRITE setCursorShape NOTIFY cursorShapeChanged)
public:
    explicit CursorShapeArea(QQuickItem* parent = nullptr);

    // The shape of the cursor the item carries: the arrow while none was set.
    Qt::CursorShape cursorShape() const;
    void setCursorShape(Qt::CursorShape shape);

signals:
    void cursorShapeChanged();

private:
    int shape_ = -1; // last written shape; -1 before the first write
};

} // namespace brevane::items
