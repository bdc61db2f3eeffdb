#include "core/load/user_folders.h"

#include "core/site/names.h"
#include "core/common/utf8.h"

#include <filesystem>
#include <system_error>

namespace brevane::core {
namespace {

bool makeFolder(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::create_directory(path, error);
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::wstring UserFolders::pictureFile(const std::string& id) const
{
    return pictures.empty() ? std::wstring() : pictures + L"/" + utf8ToWide(id) + L".jpg";
}

std::wstring UserFolders::thumbnailFile(const std::string& id) const
{
    return thumbnails.empty() ? std::wstring() : thumbnails + L"/" + utf8ToWide(id) + L".jpg";
}

std::optional<UserFolders> makeUserFolders(const std::wstring& outputFolder, const std::string& name)
{
    const auto pictures = (widePath(outputFolder) / widePath(utf8ToWide(name))).lexically_normal();
    const auto thumbnails = (pictures / thumbnailFolderName).lexically_normal();
    if (!makeFolder(pictures) || !makeFolder(thumbnails))
        return std::nullopt;
    return UserFolders{pathToWide(pictures), pathToWide(thumbnails)};
}

} // namespace brevane::core
