#pragma once

#include <QString>

#include <functional>

namespace brevane::toolkit {

// Opens the file or folder at `path` with the desktop's default program. Does nothing when
// nothing exists there. Returns at once: false when nothing exists there or the desktop
// has no program to ask.
bool openFile(const QString& path);

// Shows the file manager with the file at `path` selected, through the desktop's
// org.freedesktop.FileManager1 service; when no such service answers, opens the folder that
// holds the file. Does nothing when nothing exists there. Returns at once; `done`, when
// given, hears later on this thread whether either way worked.
void showFileInFolder(const QString& path, std::function<void(bool shown)> done = {});

} // namespace brevane::toolkit
