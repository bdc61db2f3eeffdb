#pragma once

#include "core/load/site_fetch.h"
#include "core/load/user_walk.h"
#include "core/runtime/pending.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The fetches of a walk (user_walk.h): its photo pages and list pages, on the walk's
// thread or ahead of it as jobs of the runtime's work pool.
namespace brevane::load {

// What the fetches of one photo brought; the walk judges it in page order.
struct FetchedPhoto {
    enum class State { Stopped, Failed, Read };
    State state = State::Stopped;
    std::string reason; // Failed: why the page did not arrive
    site::PhotoDesc desc;
    std::optional<FetchedBytes> thumbnail; // none when not fetched: known then, or stopped
};

// The page read before the walk began (a pasted address), for whichever fetch of the walk
// asks for its address first, list page or photo page: it is read once. Taken on the
// walk's thread only.
class PageReadAlready {
public:
    explicit PageReadAlready(ReadPage page) : page_(std::move(page)) {}

    // The page's body when it is the one at `address` and was not taken yet.
    std::optional<std::string> take(const std::string& address);

private:
    ReadPage page_;
};

// Fetches a photo page (unless `page` holds it already) and, unless the photo is known
// already, its thumbnail. Each fetch starts only while the load is not stopped.
FetchedPhoto fetchPhoto(const UserLoadContext& context, const store::User::Impl& record, const std::string& address,
                        std::optional<std::string> page = std::nullopt);

// The photo pages of one list page, taken in page order and fetched up to kPhotosAtOnce
// ahead of the one taken. What is still ahead when this goes is dropped.
class PhotosAhead {
public:
    // Photo pages (each with its thumbnail) fetched at once by a walk that adds photos. A
    // photo costs two requests one after the other, so the walk keeps at most this many
    // going: it must be well above the host's 6 slots, or the walk alone takes as long as
    // all of the requests of a follow over a link with a real round-trip time.
    static constexpr std::size_t kPhotosAtOnce = 8;

    PhotosAhead(std::shared_ptr<UserLoadContext> context, std::shared_ptr<store::User::Impl> record,
                const std::vector<std::string>& links, PageReadAlready& readAlready)
        : context_(std::move(context)), record_(std::move(record)), links_(links), readAlready_(readAlready)
    {
    }

    // The fetch of links[i], begun now or before; nullopt when the load stopped before
    // it could begin.
    std::optional<FetchedPhoto> take(std::size_t i);

private:
    using PendingPhoto = runtime::Pending<FetchedPhoto>;

    PendingPhoto start(const std::string& address);
    // A fetch whose work threw counts as failed: the walk stays incomplete and the next
    // update comes back for the photo.
    FetchedPhoto takeFetched(PendingPhoto& pending);

    std::shared_ptr<UserLoadContext> context_;
    std::shared_ptr<store::User::Impl> record_;
    const std::vector<std::string>& links_;
    PageReadAlready& readAlready_;
    std::deque<PendingPhoto> ahead_; // started for links [next_ - ahead_.size(), next_)
    std::size_t next_ = 0;
};

// The list pages of a walk: fetched when asked for, or taken from the one page fetched
// ahead, or from a page read before the walk began.
class ListPages {
public:
    ListPages(std::shared_ptr<UserLoadContext> context, PageReadAlready& readAlready)
        : context_(std::move(context)), readAlready_(readAlready)
    {
    }

    // The page at `address`, whole, or why not.
    http::Result<http::Page> take(const std::string& address);
    // Starts the fetch of the page at `address` unless one is under way already.
    void fetchAhead(const std::string& address);

private:
    using FetchedList = http::Result<http::Page>;
    static FetchedList fetch(const UserLoadContext& context, const std::string& address);

    std::shared_ptr<UserLoadContext> context_;
    PageReadAlready& readAlready_;
    runtime::Pending<FetchedList> next_;
    std::string nextAddress_;
};

} // namespace brevane::load
