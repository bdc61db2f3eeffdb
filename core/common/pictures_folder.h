#pragma once

#include <filesystem>
#include <functional>

namespace brevane::common {

// Reads an environment variable; null when unset. Tests pass their own.
using GetEnv = std::function<const char*(const char*)>;

// The process's environment.
const char* processEnv(const char* name);

// The person's pictures folder: XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (a
// relative or empty XDG_CONFIG_HOME means ~/.config), read as xdg-user-dirs reads it,
// else ~/Pictures. A value that is the home folder itself means "none" there, and so does
// ~/Pictures here. Without HOME the home comes from the password database. The path holds
// the file's bytes as they are, whatever the process locale.
std::filesystem::path picturesFolder(const GetEnv& getEnv = processEnv);

// Where the window and glimmet-sync keep photos unless told otherwise: the pictures
// folder + "Glimmet".
std::filesystem::path defaultOutputFolder(const GetEnv& getEnv = processEnv);

} // namespace brevane::common
