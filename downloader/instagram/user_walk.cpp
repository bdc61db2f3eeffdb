/*
 * Walks a user's list pages by their next links, loading each photo page and recording the photos
 * not yet known, and restores picture and thumbnail files that went missing from the folder. A
 * Walk stops early at the photo where the last complete walk began, kept as newestCompleteId. Only
 * a walk that reached that point or the last page, with no photo page failing, moves that mark to
 * the newest well-formed id. With a folder, each new photo gets its thumbnail written, a store
 * save and a download, and every new photo goes to onPhoto.
 */
#include "downloader/instagram/user_walk.h"

#include "downloader/instagram/names.h"
#include "downloader/instagram/newest_photo.h"
#include "downloader/instagram/photo_download.h"
#include "downloader/instagram/scrape.h"
#include "downloader/instagram/store_saver.h"
#include "downloader/instagram/text.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace brevane::downloader::instagram {
namespace {

// Outcome of one photo page; scanListPage maps it to the count, the end of the walk or failed_.
enum class PhotoStep {
    Added,
    Passed,   // known, newer than where the last complete walk began
    Reached,  // known, where the last complete walk began or older: the walk is done
    Skipped,  // not recorded (no Large link, an error, or the load was stopped)
    Failed,   // the photo page could not be fetched: the walk is not complete
};

class Walk {
public:
    Walk(const std::shared_ptr<UserLoadContext>& context, const std::shared_ptr<User::Impl>& record,
         const UserFolders& folders)
        : context_(context), record_(record), folders_(folders)
    {
        std::lock_guard lock(record->photoMutex);
        // Read under photoMutex, the lock remember takes to write it. An empty id means no stop
        // point, so the walk goes on to the last page.
        stop_.id = record->newestCompleteId;
        hasStop_ = !stop_.id.empty();
    }

    int run(std::string address, int& pagesRead)
    {
        bool complete = false;
        std::set<std::string> visited;
        while (!context_->stopped()) {
            // A next link back to a page already read ends the walk as the last page would.
            if (!visited.insert(address).second) {
                complete = true;
                break;
            }
            std::string page;
            // A list page that cannot be fetched ends the walk incomplete, leaving the mark as it
            // was.
            if (!fetchText(address, page))
                break;
            ++pagesRead;
            if (scanListPage(page)) {
                complete = true;
                break;
            }
            const std::string next = nextPageLink(page);
            if (next.empty()) {
                // Last page reached; a stop request during it still leaves the walk incomplete,
                // since photos may have been skipped.
                complete = !context_->stopped();
                break;
            }
            address = webViewerBase() + next;
        }
        // A failed photo page anywhere keeps the old mark, so the next walk goes past this point
        // again and retries it.
        if (complete && !failed_)
            remember();
        // count_ counts Added photos only.
        return count_;
    }

private:
    // True when the walk ends on this page.
    bool scanListPage(const std::string& page)
    {
        bool ended = false;
        walkPhotoLinks(page, [&](const std::string& address) {
            switch (loadPhotoPage(address)) {
            case PhotoStep::Added:
                ++count_;
                break;
            case PhotoStep::Reached:
                ended = true;
                // false makes walkPhotoLinks stop, so the rest of the page is not fetched.
                return false;
            case PhotoStep::Failed:
                failed_ = true;
                break;
            case PhotoStep::Passed:
            case PhotoStep::Skipped:
                break;
            }
            return true;
        });
        return ended;
    }

    PhotoStep loadPhotoPage(const std::string& address)
    {
        if (context_->stopped())
            return PhotoStep::Skipped;
        try {
            std::string page;
            if (!fetchText(address, page))
                return PhotoStep::Failed;
            PhotoDesc desc = parsePhotoPage(page);
            // With stop id S, a known photo whose id is S, or that is not newer than S, gives
            // Reached; a known, newer one gives Passed. Without a stop every known photo is
            // Passed.
            if (record_->hasPhoto(desc.id))
                return hasStop_ && (desc.id == stop_.id || !newerThan(desc, stop_)) ? PhotoStep::Reached
                                                                                     : PhotoStep::Passed;
            if (context_->stopped())
                return PhotoStep::Skipped;
            // fetchBytes gives an empty vector, never null, on failure.
            auto thumbnail = fetchBytes(desc.smallPicUrl);
            if (desc.bigPicUrl.empty() || context_->stopped())
                return PhotoStep::Skipped;
            const std::string id = desc.id;
            auto impl = std::make_shared<Photo::Impl>(std::move(desc), std::move(thumbnail),
                                                      folders_.thumbnailFile(id), folders_.pictureFile(id));
            // Without a folder the photo is only kept in memory and reported: no files, store save
            // or download.
            if (context_->folder)
                impl->writeThumbnail();
            auto photo = record_->addPhoto(impl);
            if (context_->folder) {
                // The store is marked changed and a save requested as soon as the photo is added,
                // before its download ends.
                context_->storeChanged = true;
                requestStoreSave(context_->folder);
                impl->download(OnDownload{context_});
            }
            if (context_->callback.onPhoto)
                context_->callback.onPhoto(photo);
            return PhotoStep::Added;
        } catch (...) {
            // Any exception while loading one photo skips that photo without ending the walk.
            return PhotoStep::Skipped;
        }
    }

    void remember()
    {
        std::lock_guard lock(record_->photoMutex);
        const std::string newest = newestWellFormedId(record_->photoImpls);
        // An unchanged mark leaves storeChanged as it was, so no save is caused.
        if (record_->newestCompleteId == newest)
            return;
        record_->newestCompleteId = newest;
        context_->storeChanged = true;
    }

    std::shared_ptr<UserLoadContext> context_;
    std::shared_ptr<User::Impl> record_;
    UserFolders folders_;
    PhotoDesc stop_;
    bool hasStop_ = false;
    bool failed_ = false;
    int count_ = 0;
};

bool exists(const std::wstring& path)
{
    std::error_code error;
    // An empty path counts as missing; a filesystem error also gives false.
    return !path.empty() && std::filesystem::exists(widePath(path), error);
}

bool writeFile(const std::wstring& path, const Bytes& bytes)
{
    // trunc overwrites an earlier partial file; the result is false when opening or writing
    // failed.
    std::ofstream file(widePath(path), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int walkUser(const std::shared_ptr<UserLoadContext>& context, const std::shared_ptr<User::Impl>& record,
             const UserFolders& folders, const std::string& listAddress, int* pagesRead)
{
    int pages = 0;
    // pagesRead is optional; the result counts photos added.
    const int count = Walk(context, record, folders).run(listAddress, pages);
    if (pagesRead)
        *pagesRead = pages;
    return count;
}

void restoreMissingFiles(const std::shared_ptr<UserLoadContext>& context, const std::shared_ptr<User::Impl>& record)
{
    if (!context->folder)
        return;
    for (const auto& photo : record->photoList()) {
        // A stop request is honoured between photos only.
        if (context->stopped())
            return;
        const auto& impl = photo->impl;
        // A recorded picture whose file is gone is marked not downloaded and fetched again.
        if (!impl->filePath.empty() && !exists(impl->filePath)) {
            impl->downloaded = false;
            impl->download(OnDownload{context});
        }
        if (!impl->thumbnailPath.empty() && !impl->desc.smallPicUrl.empty() && !exists(impl->thumbnailPath)) {
            // The bytes go to the file only: the view may be reading thumbnailData.
            const auto bytes = fetchBytes(impl->desc.smallPicUrl);
            // An empty body is not written, so the thumbnail stays missing and is tried again on
            // the next call.
            if (!bytes->empty())
                writeFile(impl->thumbnailPath, *bytes);
        }
    }
}

} // namespace brevane::downloader::instagram
