#pragma once

#include <filesystem>

namespace brevane::sync {

// An output folder as given on the command line, made absolute and normal: the
// store keeps paths built from it, and the window must find them again.
std::filesystem::path absoluteFolder(const std::filesystem::path& folder);

} // namespace brevane::sync
