#include "core/load/photo_download.h"

#include "core/site/content_hosts.h"
#include "core/site/names.h"
#include "core/store/store_saver.h"
#include "core/common/utf8.h"
#include "core/http/errors.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace brevane::core {
namespace {

// Transfers that have not reported their end, by destination file: an update, or a
// follow after an unfollow, must never start a second transfer into the same file
// while the first still runs. A photo whose file is on its way already waits for that
// transfer and is marked with it.
class RunningDownloads {
public:
    struct Waiter {
        std::shared_ptr<Photo::Impl> photo;
        std::function<void()> onDone;
    };

    // True when the caller is to start the transfer. Otherwise the photo now waits for
    // the one running, and `onDone` went with it.
    bool add(const std::shared_ptr<Photo::Impl>& photo, std::function<void()>& onDone)
    {
        std::lock_guard lock(mutex_);
        const auto [found, added] = running_.try_emplace(keyOf(*photo));
        if (!added)
            found->second.push_back({photo, std::move(onDone)});
        return added;
    }

    // The transfer into the photo's file is over; returns the photos that waited for it.
    std::vector<Waiter> finish(const Photo::Impl& photo)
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
    static std::filesystem::path keyOf(const Photo::Impl& photo) { return widePath(photo.filePath).lexically_normal(); }

    std::mutex mutex_;
    std::map<std::filesystem::path, std::vector<Waiter>> running_;
};

RunningDownloads& runningDownloads()
{
    static auto* running = new RunningDownloads; // the I/O thread may use it at exit
    return *running;
}

} // namespace

void OnDownload::operator()() const
{
    context->storeChanged = true;
    requestStoreSave(context->folder);
}

void OnDownloadFailed::operator()(const std::string& reason) const
{
    if (context->callback.onFetchFailed)
        context->callback.onFetchFailed({FetchFailure::Picture, id, reason});
}

void OnDownloadChangeState::operator()(http::DownloadState state) const
{
    if (state == http::Started)
        return;
    auto waiting = runningDownloads().finish(*photo);
    if (state != http::Finished)
        return;
    photo->downloaded = true;
    if (onDone)
        onDone();
    for (const auto& waiter : waiting) {
        waiter.photo->downloaded = true;
        if (waiter.onDone)
            waiter.onDone();
    }
}

bool downloadPhoto(const std::shared_ptr<Photo::Impl>& photo, std::function<void()> onDone,
                   std::function<void(const std::string&)> onFailed)
{
    if (photo->filePath.empty() || !isPictureAddressAllowed(photo->desc.bigPicUrl))
        return false;
    if (!runningDownloads().add(photo, onDone))
        return true;
    try {
        http::DownloadCallbacks callbacks;
        callbacks.stateChanged = OnDownloadChangeState{std::move(onDone), photo};
        if (onFailed)
            callbacks.failed = [onFailed = std::move(onFailed)](const boost::system::error_code& error) {
                onFailed(http::failureReason(error));
            };
        // Photo downloads are never stopped: the Controller is dropped.
        http::startDownload(http::createDownloadService(), photo->desc.bigPicUrl, widePath(photo->filePath),
                            std::move(callbacks), pictureAddressRule());
        return true;
    } catch (...) {
        runningDownloads().finish(*photo);
        return false;
    }
}

void Photo::Impl::download(std::function<void()> onDone, std::function<void(const std::string&)> onFailed)
{
    downloadPhoto(shared_from_this(), std::move(onDone), std::move(onFailed));
}

} // namespace brevane::core
