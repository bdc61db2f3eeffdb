#pragma once

#include "core/load/load_callbacks.h"
#include "core/load/load_context.h"
#include "core/store/photo.h"
#include "core/http/fetch_page.h"

#include <functional>

#include <memory>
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

// Asked while a fetch waits: yes ends it at once.
using StopCheck = std::function<bool()>;

// The whole response body of a thumbnail on the viewer site (at most
// http::kThumbnailLimit), or an empty vector when it did not arrive whole; never null.
std::shared_ptr<Bytes> fetchBytes(const std::string& address, const StopCheck& stopped = {});

// A whole page or nothing: a body cut short, over its cap or refused is a failure.
http::FetchResult fetchText(const std::string& address, std::string& body, const StopCheck& stopped = {});

} // namespace brevane::core
