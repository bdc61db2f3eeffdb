/*
 * Keeps the process-wide dialog state and moves its folders and main window geometry to and from
 * QSettings. Import and plugin paths live only in memory.
 */
#include "ui/viewhost/dialogstate.h"

#include <QSettings>
#include <QStandardPaths>

namespace brevane::viewhost::detail {

namespace {
const QString openKey = QStringLiteral("Dialog/openDialogDirectory");
const QString saveKey = QStringLiteral("Dialog/saveDialogDirectory");
const QString dirKey = QStringLiteral("Dialog/dirDialogDirectory");
const QString geometryKey = QStringLiteral("Dialog/mainWindowGeometry");

void storeIfSet(QSettings& settings, const QString& key, const QVariant& value, bool empty)
{
    // An empty value never erases what an earlier run stored.
    if (!empty)
        settings.setValue(key, value);
}
} // namespace

void DialogState::load()
{
    // A default-constructed QSettings reads from the location named by the application's
    // organisation and name.
    const QSettings settings;
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // The open and save folders fall back to the user's movies folder. The other two keep their
    // current values, which are empty at first.
    openDirectory = settings.value(openKey, movies).toString();
    saveDirectory = settings.value(saveKey, movies).toString();
    dirDialogDirectory = settings.value(dirKey, dirDialogDirectory).toString();
    mainWindowGeometry = settings.value(geometryKey, mainWindowGeometry).toByteArray();
}

void DialogState::store() const
{
    QSettings settings;
    storeIfSet(settings, openKey, openDirectory, openDirectory.isEmpty());
    storeIfSet(settings, saveKey, saveDirectory, saveDirectory.isEmpty());
    storeIfSet(settings, dirKey, dirDialogDirectory, dirDialogDirectory.isEmpty());
    storeIfSet(settings, geometryKey, mainWindowGeometry, mainWindowGeometry.isEmpty());
}

DialogState& dialogState()
{
    // Constructed on first use and shared by every caller for the rest of the process.
    static DialogState state;
    return state;
}

} // namespace brevane::viewhost::detail
