#include "ui/toolkit/shellhelpers.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace brevane::toolkit {

namespace {

// The canonical path of an existing file or folder, or an empty text.
QString existingPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    return QFileInfo(path).canonicalFilePath();
}

bool openContainingFolder(const QString& canonicalPath)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(canonicalPath).absolutePath()));
}

} // namespace

bool openFile(const QString& path)
{
    const QString canonical = existingPath(path);
    if (canonical.isEmpty())
        return false;
    // Built from the path by QUrl, so characters such as '#', '%' and '?' stay part of it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(canonical));
}

void showFileInFolder(const QString& path, std::function<void(bool shown)> done)
{
    if (!done)
        done = [](bool) {};
    const QString canonical = existingPath(path);
    if (canonical.isEmpty())
        return done(false);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return done(openContainingFolder(canonical));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    const QString uri = QUrl::fromLocalFile(canonical).toString(QUrl::FullyEncoded);
    call << QStringList{uri} << QString();

    // Asynchronous, so that a slow or missing file manager never blocks the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [canonical, done](QDBusPendingCallWatcher* finished) {
                         done(!finished->isError() || openContainingFolder(canonical));
                         finished->deleteLater();
                     });
}

} // namespace brevane::toolkit
