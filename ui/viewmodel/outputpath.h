#pragma once

#include <QString>

namespace brevane::viewmodel {

// Where the window keeps photos and the store: the folder chosen with --output, made
// absolute, else the user's pictures location with the sub-folder "Glimmet". Touches no
// file.
QString outputFolderPath(const QString& chosen = QString());

} // namespace brevane::viewmodel
