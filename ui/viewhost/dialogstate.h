#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brevane::viewhost::detail {

// What every Dialog of the process shares. GUI thread only.
struct DialogState {
    QString openDirectory;
    QString saveDirectory;
    QString dirDialogDirectory;
    QByteArray mainWindowGeometry;
    QStringList importPaths;
    QStringList pluginPaths;

    void load();
    void store() const;
};

DialogState& dialogState();

} // namespace brevane::viewhost::detail
