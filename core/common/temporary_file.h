#pragma once

#include <cstdio>
#include <filesystem>

namespace brevane::common {

// Every temporary file of ours ends so; what a killed process left is known by it.
inline constexpr const char* temporaryFileEnding = ".part";

// A new file beside `path` to write the bytes of `path` into before they are renamed
// into place: "<path>.<random>.part", created exclusively, so that two writers of the
// same destination never write into one file. `file` is null when none could be made.
struct TemporaryFile {
    std::filesystem::path path;
    std::FILE* file = nullptr;
};
TemporaryFile createTemporaryFile(const std::filesystem::path& path);

} // namespace brevane::common
