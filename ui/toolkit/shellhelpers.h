#pragma once

#include <QString>

namespace ComponentModel {

// Opens the file or folder at `path` with the desktop's default program. Does nothing when
// nothing exists there. Returns at once.
void openFile(const QString& path);

// Shows the file manager with the file at `path` selected, through the desktop's
// org.freedesktop.FileManager1 service; when no such service answers, opens the folder that
// holds the file. Does nothing when nothing exists there. Returns at once.
void showFileInFolder(const QString& path);

} // namespace ComponentModel
