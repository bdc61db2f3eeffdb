/*
 * Runs the QML tests through QtQuickTest with a setup object that registers the application's QML
 * types and gives every engine two context properties: the URL of a small icon file and a drag
 * driver. The driver stands in for the desktop in drags: it builds drag enter, leave and drop
 * events carrying URLs and sends them to an item's window, which delivers them to the item under
 * the point, and it reads and sets an item's cursor.
 */
#include "ui/items/qmltypes.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQuickTest>

// Plays the part of the desktop in a drag: QML tests cannot make drag events themselves.
class DragDriver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Each returns whether the item accepted the event.
    Q_INVOKABLE bool enter(QQuickItem* item, const QStringList& urls)
    {
        // The point is the item's centre in scene coordinates; clearing acceptance first makes the
        // return value show only what the receiving item decided.
        QDragEnterEvent event(centre(item).toPoint(), Qt::CopyAction | Qt::MoveAction, carrying(urls), Qt::LeftButton,
                              Qt::NoModifier);
        event.setAccepted(false);
        deliver(item, &event);
        return event.isAccepted();
    }

    Q_INVOKABLE void leave(QQuickItem* item)
    {
        QDragLeaveEvent event;
        deliver(item, &event);
    }

    Q_INVOKABLE bool drop(QQuickItem* item, const QStringList& urls)
    {
        QDropEvent event(centre(item), Qt::CopyAction | Qt::MoveAction, carrying(urls), Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        deliver(item, &event);
        return event.isAccepted();
    }

    // Returned as an int so QML can compare it with cursor shape numbers.
    Q_INVOKABLE int cursorShape(QQuickItem* item) const { return item->cursor().shape(); }
    Q_INVOKABLE void setCursorShape(QQuickItem* item, int shape) { item->setCursor(QCursor(Qt::CursorShape(shape))); }

private:
    static QPointF centre(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

    // The event only points at its mime data, so the data lives in the driver; each call replaces
    // the URLs of the same object.
    QMimeData* carrying(const QStringList& urls)
    {
        QList<QUrl> list;
        for (const QString& url : urls)
            list << QUrl(url);
        data.setUrls(list);
        return &data;
    }

    // Through the window, as a real drag arrives, so the window picks the item under the point.
    static void deliver(QQuickItem* item, QEvent* event) { QCoreApplication::sendEvent(item->window(), event); }

    QMimeData data;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    // Runs before any engine exists, so the types are registered before QML loads.
    void applicationAvailable() { brevane::items::registerQmlTypes(); }

    // Writes a 16 by 12 dark blue PNG and exposes its file URL as testIcon; the driver is parented
    // to the engine and deleted with it.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QImage icon(16, 12, QImage::Format_ARGB32);
        icon.fill(Qt::darkBlue);
        const QString path = iconDir.filePath("icon.png");
        icon.save(path);
        engine->rootContext()->setContextProperty("testIcon", QUrl::fromLocalFile(path));
        engine->rootContext()->setContextProperty("dragDriver", new DragDriver(engine));
    }

private:
    // The icon file lasts as long as the setup object; the folder is removed with it.
    QTemporaryDir iconDir;
};

QUICK_TEST_MAIN_WITH_SETUP(gui, Setup)
#include "tst_gui_qml.moc"
