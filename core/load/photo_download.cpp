#include "core/load/photo_download.h"

#include "core/site/content_hosts.h"
#include "core/site/names.h"
#include "core/store/store_saver.h"
#include "core/http/download_service.h"
#include "core/http/errors.h"
#include "core/runtime/runtime.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace brevane::load {
namespace {

// Transfers that have not reported their end, by destination file: an update, or a
// follow after an unfollow, must never start a second transfer into the same file
// while the first still runs. A photo whose file is on its way already waits for that
// transfer and is marked with it.
class RunningDownloads {
public:
    struct Waiter {
        std::shared_ptr<store::Photo::Impl> photo;
        std::function<void()> onDone;
        std::function<void(const std::string&)> onFailed;
    };

    // True when the caller is to start the transfer. Otherwise the photo now waits for
    // the one running, and the callbacks went with it.
    bool add(const std::shared_ptr<store::Photo::Impl>& photo, std::function<void()>& onDone,
             std::function<void(const std::string&)>& onFailed)
    {
        std::lock_guard lock(mutex_);
        const auto [found, added] = running_.try_emplace(keyOf(*photo));
        if (!added)
            found->second.push_back({photo, std::move(onDone), std::move(onFailed)});
        return added;
    }

    // The transfer into the photo's file is over; returns the photos that waited for it.
    std::vector<Waiter> finish(const store::Photo::Impl& photo)
    {
        std::lock_guard lock(mutex_);
        std::vector<Waiter> waiting;
        const auto found = running_.find(keyOf(photo));
        if (found != running_.end()) {
            waiting = std::move(found->second);
            running_.erase(found);
        }
        return waiting;
    }

private:
    static std::filesystem::path keyOf(const store::Photo::Impl& photo) { return photo.file().lexically_normal(); }

    std::mutex mutex_;
    std::map<std::filesystem::path, std::vector<Waiter>> running_;
};

// The runtime keeps it: the I/O thread may use it at exit.
RunningDownloads& runningDownloads()
{
    return runtime::Runtime::get().shared<RunningDownloads>();
}

// One transfer's end, told to the photo that started it and to those that waited.
struct Transfer {
    RunningDownloads::Waiter owner;
    std::string reason;      // set by the failure report, just before the state
    std::uint64_t bytes = 0; // the picture's length so far

    void ended(http::DownloadState state)
    {
        auto waiting = runningDownloads().finish(*owner.photo);
        waiting.insert(waiting.begin(), std::move(owner));
        if (reason.empty())
            reason = "stopped";
        for (const auto& waiter : waiting) {
            if (state == http::Finished) {
                waiter.photo->setLength(bytes);
                waiter.photo->setDownloaded(true);
                if (waiter.onDone)
                    waiter.onDone();
            } else if (waiter.onFailed) {
                waiter.onFailed(reason);
            }
        }
    }
};

} // namespace

void OnDownload::operator()() const
{
    if (user && photo && photo->length() > 0)
        user->noteLength(photo);
    context->storeChanged = true;
    store::requestStoreSave(context->folder);
    if (context->callback.onPicture)
        context->callback.onPicture({id, path, true, {}});
}

void OnDownloadFailed::operator()(const std::string& reason) const
{
    if (context->callback.onFetchFailed)
        context->callback.onFetchFailed({FetchFailure::Picture, id, reason});
    if (context->callback.onPicture)
        context->callback.onPicture({id, path, false, reason});
}

bool downloadPhoto(const std::shared_ptr<store::Photo::Impl>& photo,
                   const std::shared_ptr<const common::FolderDescriptor>& folder, std::function<void()> onDone,
                   std::function<void(const std::string&)> onFailed)
{
    const std::string address(photo->desc().bigPicUrl());
    if (photo->filePath().empty() || !folder || !site::judgePictureAddress(address))
        return false;
    if (!runningDownloads().add(photo, onDone, onFailed))
        return true;
    auto transfer = std::make_shared<Transfer>(Transfer{{photo, std::move(onDone), std::move(onFailed)}, {}});
    http::DownloadCallbacks callbacks;
    callbacks.failed = [transfer](const boost::system::error_code& error) {
        transfer->reason = http::failureReason(error);
    };
    callbacks.progress = [transfer](std::uint64_t total) { transfer->bytes = total; };
    callbacks.stateChanged = [transfer](http::DownloadState state) {
        if (state != http::Started)
            transfer->ended(state);
    };
    // Photo downloads are never stopped: the Controller is dropped.
    if (http::startDownload(http::createDownloadService(), address, folder, photo->file().filename().string(),
                            std::move(callbacks), site::pictureAddressRule()))
        return true;
    runningDownloads().finish(*photo);
    return false;
}

void downloadForLoad(const std::shared_ptr<LoadContext<LoadUserCallback>>& context,
                     const std::shared_ptr<store::User::Impl>& user, const std::shared_ptr<store::Photo::Impl>& photo,
                     const store::PhotoPlaces& folders)
{
    const std::string id(photo->desc().id());
    const std::filesystem::path path = photo->file();
    if (downloadPhoto(photo, folders.openPictureFolder(), OnDownload{context, id, path, user, photo},
                      OnDownloadFailed{context, id, path}))
        return;
    if (context->callback.onPicture) {
        const auto judged = site::judgePictureAddress(std::string(photo->desc().bigPicUrl()));
        context->callback.onPicture({id, path, false, judged ? "refused address" : judged.reason});
    }
}

void addLoadedPhoto(const std::shared_ptr<LoadContext<LoadUserCallback>>& context, store::User::Impl& record,
                    const store::PhotoPlaces& folders, site::PhotoDesc desc, std::shared_ptr<store::Bytes> thumbnail)
{
    const std::string id = desc.id;
    auto impl = std::make_shared<store::Photo::Impl>(std::move(desc), std::move(thumbnail), folders.thumbnailFile(id),
                                                     folders.pictureFile(id));
    // Once the file holds the bytes they are let go: a run of many photos keeps none
    // of them, and the view reads the file when it shows the photo.
    if (context->folder && folders.openThumbnailFolder() && impl->writeThumbnail(*folders.openThumbnailFolder()))
        impl->dropThumbnailData();
    auto photo = record.addPhoto(impl);
    if (context->folder) {
        context->storeChanged = true;
        // Once the process has written its last store, a picture would have no record.
        if (store::requestStoreSave(context->folder))
            downloadForLoad(context, record.shared_from_this(), impl, folders);
        else if (context->callback.onPicture)
            context->callback.onPicture({id, impl->file(), false, "not stored"});
    }
    if (context->callback.onPhoto)
        context->callback.onPhoto(photo);
}

} // namespace brevane::load
