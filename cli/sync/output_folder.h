#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace brevane::sync {

// Reads an environment variable; null when unset. Tests pass their own.
using GetEnv = std::function<const char*(const char*)>;

// The user's pictures folder as the desktop knows it: XDG_PICTURES_DIR from
// user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config), else ~/Pictures. The same
// answer the window gets from the desktop's standard locations.
std::filesystem::path picturesFolder(const GetEnv& getEnv);

// The program's output folder: the pictures folder + "Glimmet".
std::filesystem::path defaultOutputFolder(const GetEnv& getEnv);

// An output folder as given on the command line, made absolute and normal: the
// store keeps paths built from it, and the window must find them again.
std::filesystem::path absoluteFolder(const std::filesystem::path& folder);

} // namespace brevane::sync
