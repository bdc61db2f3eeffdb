#pragma once

#include "core/common/folder_descriptor.h"

#include <cstdio>
#include <string>

namespace brevane::common {

// Every temporary file of ours ends so; what a killed process left is known by it.
inline constexpr const char* temporaryFileEnding = ".part";

// A new file in `folder` to write the bytes of `name` into before they are renamed into
// place: "<name>.<random>.part", created exclusively (never through a link), so that two
// writers of the same destination never write into one file. `file` is null when none
// could be made; `name` is the temporary file's name in the folder.
struct TemporaryFile {
    std::string name;
    std::FILE* file = nullptr;
};
TemporaryFile createTemporaryFile(const FolderDescriptor& folder, const std::string& name);

} // namespace brevane::common
