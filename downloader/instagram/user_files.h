#pragma once

#include "downloader/instagram/load_callbacks.h"
#include "downloader/instagram/load_context.h"
#include "downloader/instagram/photo.h"

#include <memory>
#include <optional>
#include <string>

namespace brevane::downloader::instagram {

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

// The whole response body of an address on the viewer site, or an empty vector; never null.
std::shared_ptr<Bytes> fetchBytes(const std::string& address);

// A page fetch that also counts an address the client refuses as a failure.
bool fetchText(const std::string& address, std::string& body);

} // namespace brevane::downloader::instagram
