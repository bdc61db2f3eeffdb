#include "core/load/user_folders.h"

#include <filesystem>
#include <system_error>

namespace brevane::load {
namespace {

// A real folder, made when missing; a link in its place is refused, not followed.
bool makeFolder(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::create_directory(path, error);
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::directory;
}

} // namespace

std::optional<store::PhotoPlaces> makeUserFolders(const std::filesystem::path& outputFolder, const std::string& name)
{
    store::PhotoPlaces places(outputFolder, name);
    if (!places.usable() || !makeFolder(places.pictureFolder()) || !makeFolder(places.thumbnailFolder()))
        return std::nullopt;
    return places;
}

} // namespace brevane::load
