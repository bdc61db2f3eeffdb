#pragma once

#include "core/load/load_callbacks.h"
#include "core/load/load_context.h"
#include "core/store/photo.h"
#include "core/store/photo_places.h"
#include "core/store/user.h"

#include <functional>
#include <memory>
#include <string>

namespace brevane::load {

// Called once a photo of a user load is on disk: the store is to be saved and the
// picture reported. Keeps the load's context, and with it the callbacks, alive until
// the last download.
struct OnDownload {
    std::shared_ptr<LoadContext<LoadUserCallback>> context;
    std::string id;
    std::filesystem::path path;
    // Whose picture arrived: its length is noted for the store to write.
    std::shared_ptr<store::User::Impl> user;
    std::shared_ptr<store::Photo::Impl> photo;
    void operator()() const;
};

// Tells the load's caller that a picture did not arrive, and why.
struct OnDownloadFailed {
    std::shared_ptr<LoadContext<LoadUserCallback>> context;
    std::string id;
    std::filesystem::path path;
    void operator()(const std::string& reason) const;
};

// Starts the download of the photo's large picture to its file in `folder` (the user's
// folder as the load opened it) on the I/O thread.
// When a transfer into the same file runs already, the photo waits for that one
// instead and is marked (or failed) with it. False when nothing was started or joined:
// no file path or address, or an address the client refuses; no callback is called then.
bool downloadPhoto(const std::shared_ptr<store::Photo::Impl>& photo,
                   const std::shared_ptr<const common::FolderDescriptor>& folder, std::function<void()> onDone,
                   std::function<void(const std::string&)> onFailed = {});

// downloadPhoto for a photo of `user` in a user load, into the folders the load opened; a
// download that cannot start is reported to the load's onPicture at once.
void downloadForLoad(const std::shared_ptr<LoadContext<LoadUserCallback>>& context,
                     const std::shared_ptr<store::User::Impl>& user, const std::shared_ptr<store::Photo::Impl>& photo,
                     const store::PhotoPlaces& folders);

// Records a photo a walk found new: its thumbnail file, its place in the user's list, a
// store save and the download of its picture; the load's receiver hears of it.
void addLoadedPhoto(const std::shared_ptr<LoadContext<LoadUserCallback>>& context, store::User::Impl& record,
                    const store::PhotoPlaces& folders, site::PhotoDesc desc, std::shared_ptr<store::Bytes> thumbnail);

} // namespace brevane::load
