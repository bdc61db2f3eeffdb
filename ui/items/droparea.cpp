/*
 * A QML item that accepts drags carrying at least one local-file URL and emits fileDropped for
 * each local file on drop. Entering with such a drag shows the move cursor, and leaving or
 * dropping restores the cursor. Drags without a local file are ignored on entry and on drop.
 */
#include "ui/items/droparea.h"

#include <QCursor>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace brevane::items {

namespace {

bool carriesLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    // One local file among remote URLs is enough to accept the drag.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

DropArea::DropArea(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemAcceptsDrops, true);
}

void DropArea::dragEnterEvent(QDragEnterEvent* event)
{
    if (!carriesLocalFile(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setCursor(QCursor(Qt::DragMoveCursor));
}

void DropArea::dragLeaveEvent(QDragLeaveEvent* event)
{
    unsetCursor();
    event->accept();
}

void DropArea::dropEvent(QDropEvent* event)
{
    // The cursor is restored before the check, so a refused drop also restores it.
    unsetCursor();
    const QMimeData* data = event->mimeData();
    if (!carriesLocalFile(data)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Remote URLs in a mixed drop are skipped. Two local files give two signals, in list order.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            emit fileDropped(url.toLocalFile());
    }
}

} // namespace brevane::items
