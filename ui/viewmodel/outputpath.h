#pragma once

#include <QString>

namespace brevane::viewmodel {

// Where the window keeps photos and the store: the folder chosen with --output, made
// absolute, else common::defaultOutputFolder (the pictures folder + "Glimmet"), as
// glimmet-sync has it. Touches no file.
QString outputFolderPath(const QString& chosen = QString());

} // namespace brevane::viewmodel
