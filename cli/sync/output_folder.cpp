#include "cli/sync/output_folder.h"

namespace brevane::sync {

std::filesystem::path absoluteFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(folder, error);
    if (error)
        path = folder;
    path = path.lexically_normal();
    // "/a/b/" names the same folder as "/a/b"; the store's paths must not differ.
    if (path.has_relative_path() && !path.has_filename())
        path = path.parent_path();
    return path;
}

} // namespace brevane::sync
