#include "core/load/user_walk.h"

#include "core/load/photo_download.h"
#include "core/load/walk_fetch.h"
#include "core/load/walk_mark.h"
#include "core/site/content_hosts.h"
#include "core/site/names.h"
#include "core/site/scrape.h"
#include "core/store/local_files.h"
#include "core/runtime/file_scan_turn.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace brevane::load {
namespace {

enum class PhotoStep {
    Added,
    Passed,  // known, newer than where the last complete walk began
    Reached, // known, where the last complete walk began or older: the walk is done
    Skipped, // not recorded (no Large link or a refused one, or the load was stopped)
    Failed,  // the photo page could not be fetched: the walk is not complete
};

// The walk runs one fetch at a time until a photo has proved new, so that an update
// with nothing new costs one list page and one photo page. From then on the photo
// pages of the list page are fetched up to kPhotosAtOnce ahead, and the next list page
// as soon as the current one holds only new photos so far. Whatever is recorded,
// downloaded and reported still goes in page order, and what was fetched beyond the
// photo the walk ends at is dropped.
class Walk {
public:
    Walk(const std::shared_ptr<UserLoadContext>& context, const std::shared_ptr<store::User::Impl>& record,
         const store::PhotoPlaces& folders, const WalkLimits& limits, ReadPage readAlready)
        : context_(context), record_(record), folders_(folders), limits_(limits), mark_(*record),
          readAlready_(std::move(readAlready)), lists_(context, readAlready_)
    {
    }

    WalkResult run(std::string address)
    {
        bool complete = false;
        std::set<std::string> visited;
        int barren = 0; // list pages in a row that brought no photo new to this walk
        while (!context_->stopped()) {
            // A next link back to a page already read ends the walk as the last page would.
            if (!visited.insert(address).second) {
                complete = true;
                break;
            }
            if (result_.pagesRead >= limits_.listPages) {
                endEarly(address, walkBoundReason(std::size_t(limits_.listPages), "list pages"));
                break;
            }
            std::string page;
            if (!takeListPage(address, page))
                break;
            ++result_.pagesRead;
            if (context_->callback.onPage)
                context_->callback.onPage(address);
            const std::string next = site::nextPageLink(page);
            const std::string nextAddress = next.empty() ? std::string() : site::webViewerBase() + next;
            broughtNew_ = false;
            const PageEnd end = scanListPage(page, visited.count(nextAddress) ? std::string() : nextAddress);
            if (end == PageEnd::Reached) {
                complete = true;
                break;
            }
            if (end == PageEnd::Bound) {
                endEarly(address, walkBoundReason(limits_.photos, "photos"));
                break;
            }
            if (next.empty()) {
                complete = !context_->stopped();
                break;
            }
            barren = broughtNew_ ? 0 : barren + 1;
            if (barren >= limits_.barrenPages) {
                endEarly(nextAddress, kNothingNew);
                break;
            }
            address = nextAddress;
        }
        if (complete && !result_.failed && mark_.remember(*record_))
            context_->storeChanged = true;
        return result_;
    }

private:
    bool takeListPage(const std::string& address, std::string& page)
    {
        auto result = lists_.take(address);
        if (!result) {
            if (!context_->stopped())
                fetchFailed(FetchFailure::ListPage, address, result.reason(), result.kind());
            return false;
        }
        page = std::move(result->body);
        return true;
    }

    // A walk that meets one of its bounds ends as one with a page missing: the list page
    // it does not read is reported with the reason.
    void endEarly(const std::string& address, const std::string& reason)
    {
        if (!context_->stopped())
            fetchFailed(FetchFailure::ListPage, address, reason);
    }

    // Whatever was not fetched leaves the walk incomplete: the mark stays where it is.
    void fetchFailed(FetchFailure::Kind kind, const std::string& subject, const std::string& reason,
                     http::FailureKind cause = http::FailureKind::Other)
    {
        result_.failed = true;
        if (context_->callback.onFetchFailed)
            context_->callback.onFetchFailed({kind, subject, reason, cause});
    }

    enum class PageEnd {
        Continue, // on to the next list page, if any
        Reached,  // a known photo the last complete walk began at, or older: the walk is done
        Bound,    // the walk has taken as many photo links as it may
    };

    // How the walk goes on after this page. `nextAddress` is the following list page,
    // empty when there is none to read. Sets broughtNew_ when a photo page of an id not
    // seen before in this walk was read.
    PageEnd scanListPage(const std::string& page, const std::string& nextAddress)
    {
        std::vector<std::string> links;
        site::walkPhotoLinks(page, [&](const std::string& address) {
            links.push_back(address);
            return true;
        });
        // Links beyond the walk's bound of photos are not fetched.
        const bool bound = links.size() > limits_.photos - photosTaken_;
        if (bound)
            links.resize(limits_.photos - photosTaken_);
        photosTaken_ += links.size();
        PhotosAhead ahead(context_, record_, links, readAlready_);
        bool allNew = true;
        for (std::size_t i = 0; i < links.size(); ++i) {
            // After a stop the rest of the links are passed over, unfetched.
            if (context_->stopped())
                return PageEnd::Continue;
            FetchedPhoto fetched;
            if (!overlapping_) {
                fetched = fetchPhoto(*context_, *record_, links[i], readAlready_.take(links[i]));
            } else if (auto taken = ahead.take(i)) {
                fetched = std::move(*taken);
            } else {
                return PageEnd::Continue;
            }
            noteSeen(fetched);
            switch (recordPhoto(std::move(fetched), links[i])) {
            case PhotoStep::Added:
                ++result_.added;
                overlapping_ = true;
                if (allNew && !bound)
                    lists_.fetchAhead(nextAddress);
                break;
            case PhotoStep::Reached:
                return PageEnd::Reached; // what was fetched ahead is dropped
            case PhotoStep::Failed:
                break; // reported; the walk goes on but ends incomplete
            case PhotoStep::Passed:
                allNew = false;
                break;
            case PhotoStep::Skipped:
                break;
            }
        }
        return bound ? PageEnd::Bound : PageEnd::Continue;
    }

    // Only ids a photo may have are kept: at most kMaxIdBytes each.
    void noteSeen(const FetchedPhoto& fetched)
    {
        if (fetched.state == FetchedPhoto::State::Read && site::photoIdProblem(fetched.desc.id).empty() &&
            seenIds_.insert(fetched.desc.id).second)
            broughtNew_ = true;
    }

    PhotoStep recordPhoto(FetchedPhoto fetched, const std::string& address)
    {
        switch (fetched.state) {
        case FetchedPhoto::State::Stopped:
            return PhotoStep::Skipped;
        case FetchedPhoto::State::Failed:
            fetchFailed(FetchFailure::PhotoPage, address, fetched.reason);
            return PhotoStep::Failed;
        case FetchedPhoto::State::Read:
            break;
        }
        site::PhotoDesc& desc = fetched.desc;
        // An id that cannot name a file is not recorded; the walk goes on, complete.
        if (const std::string problem = site::photoIdProblem(desc.id); !problem.empty()) {
            skipped(FetchFailure::PhotoPage, address, problem);
            return PhotoStep::Skipped;
        }
        mark_.seen(desc.id);
        if (record_->hasPhoto(desc.id))
            return mark_.reaches(desc) ? PhotoStep::Reached : PhotoStep::Passed;
        if (context_->stopped())
            return PhotoStep::Skipped;
        // Fetched ahead as known, but no longer: a photo of the same id came before.
        FetchedBytes thumbnail =
            fetched.thumbnail ? std::move(*fetched.thumbnail) : fetchBytes(desc.smallPicUrl, context_->stopCheck());
        if (context_->stopped())
            return PhotoStep::Skipped;
        // A picture that may never be fetched is told and passed over; one that cannot be
        // judged now (its name does not resolve) leaves the walk to be taken up again.
        const auto picture = desc.bigPicUrl.empty() ? site::PictureAddress{site::PictureAddress::Verdict::Refused,
                                                                           "the page names no picture"}
                                                    : site::judgePictureAddress(desc.bigPicUrl);
        if (picture.verdict == site::PictureAddress::Verdict::Refused) {
            skipped(FetchFailure::PhotoPage, address, picture.reason);
            return PhotoStep::Skipped;
        }
        if (picture.verdict == site::PictureAddress::Verdict::Unknown) {
            fetchFailed(FetchFailure::PhotoPage, address, picture.reason, http::FailureKind::Unreachable);
            return PhotoStep::Failed;
        }
        const std::string id = desc.id;
        addLoadedPhoto(context_, *record_, folders_, std::move(desc), thumbnail.bytes);
        // The photo is kept either way; its thumbnail is fetched again by the next update.
        if (thumbnail.failed())
            fetchFailed(FetchFailure::Thumbnail, id, thumbnail.reason);
        else if (thumbnail.refused)
            skipped(FetchFailure::Thumbnail, id, thumbnail.reason);
        return PhotoStep::Added;
    }

    // Told, and the walk stays complete: what is skipped is skipped for good.
    void skipped(FetchFailure::Kind kind, const std::string& subject, const std::string& reason)
    {
        if (context_->callback.onFetchFailed)
            context_->callback.onFetchFailed({kind, subject, kSkipped + reason, http::FailureKind::RefusedTarget});
    }

    std::shared_ptr<UserLoadContext> context_;
    std::shared_ptr<store::User::Impl> record_;
    store::PhotoPlaces folders_;
    WalkLimits limits_;
    WalkMark mark_;
    bool overlapping_ = false; // a photo proved new: fetch ahead from now on
    WalkResult result_;
    std::unordered_set<std::string> seenIds_; // of every photo page read in this walk
    std::size_t photosTaken_ = 0;             // photo links the walk has taken up
    bool broughtNew_ = false;                 // the current list page held an id not in seenIds_
    PageReadAlready readAlready_;             // before lists_, which holds it
    ListPages lists_;
};

} // namespace

std::string walkBoundReason(std::size_t bound, const char* what)
{
    return "the walk met its bound of " + std::to_string(bound) + " " + what;
}

WalkResult walkUser(const std::shared_ptr<UserLoadContext>& context, const std::shared_ptr<store::User::Impl>& record,
                    const store::PhotoPlaces& folders, const std::string& listAddress, const WalkLimits& limits,
                    ReadPage readAlready)
{
    return Walk(context, record, folders, limits, std::move(readAlready)).run(listAddress);
}

bool restoreMissingFiles(const std::shared_ptr<UserLoadContext>& context,
                         const std::shared_ptr<store::User::Impl>& record, const store::PhotoPlaces& folders)
{
    if (!context->folder)
        return true;
    bool failed = false;
    // Looked for first, fetched after: the turn is not held across a fetch.
    std::vector<std::shared_ptr<store::Photo::Impl>> missingPictures, missingThumbnails;
    {
        const runtime::FileScanTurn turn;
        // Right after a replay, its listing tells what is there; otherwise it is listed
        // now. A listing tells no sizes: what it names is looked at for an empty file, or
        // one shorter than the picture's recorded length.
        const bool looked = record->takeFilesLooked();
        store::FolderListings listings;
        store::FilePresenceCheck files;
        auto there = [&](const std::string& path, bool seen, std::uint64_t length) {
            return (looked ? seen : listings.isListed(path)) && files.isPresent(path, length);
        };
        for (const auto& photo : record->photoList()) {
            if (context->stopped())
                return true;
            const auto& impl = photo->record();
            if (!impl->filePath().empty() && !there(impl->filePath(), impl->downloaded(), impl->length()))
                missingPictures.push_back(impl);
            if (!impl->thumbnailPath().empty() && !impl->desc().smallPicUrl().empty() &&
                !there(impl->thumbnailPath(), impl->thumbnailSeen(), 0))
                missingThumbnails.push_back(impl);
        }
    }
    for (const auto& impl : missingPictures) {
        if (context->stopped())
            return true;
        impl->setDownloaded(false);
        downloadForLoad(context, record, impl, folders);
    }
    for (const auto& impl : missingThumbnails) {
        if (context->stopped())
            return true;
        // The bytes go to the file only: the view may be reading thumbnailData.
        const auto fetched = fetchBytes(std::string(impl->desc().smallPicUrl()), context->stopCheck());
        if (!fetched.bytes->empty() && folders.openThumbnailFolder())
            store::writeWholeFile(*folders.openThumbnailFolder(), impl->thumbnailFile().filename().string(),
                                  *fetched.bytes);
        if (!fetched.reason.empty() && context->callback.onFetchFailed)
            context->callback.onFetchFailed({FetchFailure::Thumbnail, std::string(impl->desc().id()),
                                             (fetched.refused ? kSkipped : "") + fetched.reason});
        failed = failed || fetched.failed();
    }
    return !failed;
}

} // namespace brevane::load
