#pragma once

#include <QString>

namespace brevane::viewmodel {

// What is wrong with a typed user name before anything is fetched or made; empty when it can
// be followed. The photo site's names are letters, digits, "." and "_", at most 30 characters;
// on top, a name must be a folder name of its own ("." and a leading dot are not).
// Pasted addresses are not names and are not checked here.
QString nameProblem(const QString& name);

inline constexpr int maxUserNameLength = 30;

} // namespace brevane::viewmodel
