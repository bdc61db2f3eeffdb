#pragma once

#include <QString>

namespace ViewModel {

// The output folder: the user's pictures location with the sub-folder "Glimmet". Each call
// creates the folder when it is missing (the outcome is not examined) and gives its absolute
// path; nothing is cached, so a folder removed meanwhile is made again.
QString outputPath();

} // namespace ViewModel
