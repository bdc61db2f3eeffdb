/*
 * Serves the fetches of one walk. PageReadAlready hands out the page read before the walk began,
 * once, to whichever fetch asks for its address first. fetchPhoto reads a photo page and, for a
 * new photo, its thumbnail. PhotosAhead keeps up to kPhotosAtOnce of those fetches running as
 * Pending jobs in page order. ListPages answers a list page from the page read already, from the
 * single page fetched ahead, or by fetching it there and then.
 */
#include "core/load/walk_fetch.h"

#include "core/site/names.h"
#include "core/site/scrape.h"

#include <algorithm>

namespace brevane::load {

std::optional<std::string> PageReadAlready::take(const std::string& address)
{
    // An empty address never matches, so a default ReadPage yields nothing; clearing the address
    // makes every later take return nullopt.
    if (page_.address.empty() || page_.address != address)
        return std::nullopt;
    page_.address.clear();
    return std::move(page_.body);
}

FetchedPhoto fetchPhoto(const UserLoadContext& context, const store::User::Impl& record, const std::string& address,
                        std::optional<std::string> page)
{
    FetchedPhoto fetched;
    if (context.stopped())
        return fetched;
    if (!page) {
        auto result = fetchText(address, context.stopCheck());
        if (!result) {
            // A stop is no failure of the site's: the walk ends as stopped.
            if (!context.stopped()) {
                fetched.state = FetchedPhoto::State::Failed;
                fetched.reason = result.reason();
            }
            return fetched;
        }
        page = std::move(result->body);
    }
    fetched.desc = site::parsePhotoPage(*page);
    fetched.state = FetchedPhoto::State::Read;
    // The thumbnail is fetched only for a well-formed id that the record does not hold yet.
    if (site::photoIdProblem(fetched.desc.id).empty() && !record.hasPhoto(fetched.desc.id) && !context.stopped())
        fetched.thumbnail = fetchBytes(fetched.desc.smallPicUrl, context.stopCheck());
    return fetched;
}

std::optional<FetchedPhoto> PhotosAhead::take(std::size_t i)
{
    // With 10 links, take(0) starts links 0 to 7 and returns 0; take(1) starts only link 8. Once
    // the load is stopped nothing new starts, and an empty queue gives nullopt.
    next_ = std::max(next_, i);
    while (next_ < links_.size() && next_ < i + kPhotosAtOnce && !context_->stopped())
        ahead_.push_back(start(links_[next_++]));
    if (ahead_.empty())
        return std::nullopt;
    FetchedPhoto fetched = takeFetched(ahead_.front());
    ahead_.pop_front();
    return fetched;
}

PhotosAhead::PendingPhoto PhotosAhead::start(const std::string& address)
{
    // The page read already is claimed here, on the walk's thread, when the job is made rather
    // than inside it.
    return PendingPhoto::start([context = context_, record = record_, address, page = readAlready_.take(address)] {
        return fetchPhoto(*context, *record, address, page);
    });
}

FetchedPhoto PhotosAhead::takeFetched(PendingPhoto& pending)
{
    // Pending::take gives nullopt only when fetchPhoto threw.
    if (auto fetched = pending.take())
        return std::move(*fetched);
    FetchedPhoto lost;
    if (!context_->stopped()) {
        lost.state = FetchedPhoto::State::Failed;
        lost.reason = http::Failure{http::ClientError::Cancelled}.reason();
    }
    return lost;
}

http::Result<http::Page> ListPages::take(const std::string& address)
{
    // Taken once, when the walk asks for its address.
    if (auto page = readAlready_.take(address))
        return http::Page{{}, std::move(*page)};
    // The page fetched ahead is used only for the same address; taking it clears next_, so
    // fetchAhead can start another.
    if (next_.valid() && nextAddress_ == address)
        return next_.take().value_or(FetchedList(http::ClientError::Cancelled));
    return fetch(*context_, address);
}

void ListPages::fetchAhead(const std::string& address)
{
    // At most one list page is fetched ahead at a time.
    if (address.empty() || next_.valid() || context_->stopped())
        return;
    nextAddress_ = address;
    next_ = runtime::Pending<FetchedList>::start([context = context_, address] { return fetch(*context, address); });
}

ListPages::FetchedList ListPages::fetch(const UserLoadContext& context, const std::string& address)
{
    // A stopped load reads as Cancelled without a request being made.
    return context.stopped() ? FetchedList(http::ClientError::Cancelled) : fetchText(address, context.stopCheck());
}

} // namespace brevane::load
