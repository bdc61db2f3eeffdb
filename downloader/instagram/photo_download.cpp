/*
 * Starts picture downloads and handles their callbacks. A photo enters a process-wide set of
 * running transfers before its download starts and leaves it once the transfer reports any state
 * past Started, so one transfer per photo runs at a time. A finished one marks the photo
 * downloaded and calls onDone; the download callbacks set the store-changed flag and request a
 * save, or report a failure through the load's callback.
 */
#include "downloader/instagram/photo_download.h"

#include "downloader/instagram/names.h"
#include "downloader/instagram/store_saver.h"
#include "downloader/instagram/text.h"
#include "http/errors.h"

#include <mutex>
#include <set>

namespace brevane::downloader::instagram {
namespace {

// Photos whose transfer has not reported its end: an update must not start a second
// transfer into the same file while the first still runs.
class RunningDownloads {
public:
    bool add(const Photo::Impl* photo)
    {
        std::lock_guard lock(mutex_);
        // insert yields false when the photo is already there, which refuses a second transfer.
        return photos_.insert(photo).second;
    }
    void remove(const Photo::Impl* photo)
    {
        std::lock_guard lock(mutex_);
        photos_.erase(photo);
    }

private:
    std::mutex mutex_;
    std::set<const Photo::Impl*> photos_;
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
        context->callback.onFetchFailed("picture " + id, reason);
}

void OnDownloadChangeState::operator()(http::DownloadState state) const
{
    if (state == http::Started)
        return;
    // Any end, failed or finished, frees the photo for a later download before the outcome is
    // looked at.
    runningDownloads().remove(photo.get());
    if (state != http::Finished)
        return;
    photo->downloaded = true;
    if (onDone)
        onDone();
}

bool downloadPhoto(const std::shared_ptr<Photo::Impl>& photo, std::function<void()> onDone,
                   std::function<void(const std::string&)> onFailed)
{
    if (photo->filePath.empty() || !isViewerAddress(photo->desc.bigPicUrl))
        return false;
    if (!runningDownloads().add(photo.get()))
        return false;
    try {
        http::DownloadCallbacks callbacks;
        callbacks.stateChanged = OnDownloadChangeState{std::move(onDone), photo};
        if (onFailed)
            callbacks.failed = [onFailed = std::move(onFailed)](const boost::system::error_code& error) {
                onFailed(http::failureReason(error));
            };
        // Photo downloads are never stopped: the Controller is dropped.
        http::startDownload(http::createDownloadService(), photo->desc.bigPicUrl, widePath(photo->filePath),
                            std::move(callbacks));
        return true;
    } catch (...) {
        // A start that throws takes the photo out of the set again, so a later try is not refused.
        runningDownloads().remove(photo.get());
        return false;
    }
}

void Photo::Impl::download(std::function<void()> onDone, std::function<void(const std::string&)> onFailed)
{
    downloadPhoto(shared_from_this(), std::move(onDone), std::move(onFailed));
}

} // namespace brevane::downloader::instagram
