#pragma once

#include <optional>
#include <string>

namespace brevane::core {

// Where one user's pictures go; both empty for a load without a folder.
struct UserFolders {
    std::wstring pictures;
    std::wstring thumbnails;

    std::wstring pictureFile(const std::string& id) const;
    std::wstring thumbnailFile(const std::string& id) const;
};

// Creates "<output>/<name>" and its ".thumb.glimmet" folder (one level each, an
// existing folder is fine). Nothing when either cannot be made.
std::optional<UserFolders> makeUserFolders(const std::wstring& outputFolder, const std::string& name);

} // namespace brevane::core
