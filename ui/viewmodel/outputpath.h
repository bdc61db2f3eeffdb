#pragma once

#include <QString>

namespace ViewModel {

// The output folder: the one chosen with setOutputFolder(), else the user's pictures
// location with the sub-folder "Glimmet". Each call creates the folder when it is missing
// (the outcome is not examined) and gives its absolute path; nothing but the choice is
// cached, so a folder removed meanwhile is made again.
QString outputPath();

// Replaces the standard folder for the rest of the run (the window's --output); an empty
// text goes back to the standard one.
void setOutputFolder(const QString& folder);

} // namespace ViewModel
