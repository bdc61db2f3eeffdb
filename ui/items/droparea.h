#pragma once

#include <QQmlEngine>
#include <QQuickItem>
#include <QString>

namespace brevane::items {

// Accepts files dragged from the desktop and reports each dropped local file by its path.
// Drags that carry no local file are refused.
class DropArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DropArea(QQuickItem* parent = nullptr);

signals:
    void fileDropped(QString path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace brevane::items
