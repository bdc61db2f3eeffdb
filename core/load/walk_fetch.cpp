#include "core/load/walk_fetch.h"

#include "core/site/names.h"
#include "core/site/scrape.h"

#include <algorithm>

namespace brevane::core {

FetchedPhoto fetchPhoto(const UserLoadContext& context, const User::Impl& record, const std::string& address)
{
    FetchedPhoto fetched;
    if (context.stopped())
        return fetched;
    std::string page;
    if (const auto result = fetchText(address, page, context.stopCheck()); !result) {
        // A stop is no failure of the site's: the walk ends as stopped.
        if (!context.stopped()) {
            fetched.state = FetchedPhoto::State::Failed;
            fetched.reason = result.reason();
        }
        return fetched;
    }
    fetched.desc = parsePhotoPage(page);
    fetched.state = FetchedPhoto::State::Read;
    if (photoIdProblem(fetched.desc.id).empty() && !record.hasPhoto(fetched.desc.id) && !context.stopped())
        fetched.thumbnail = fetchBytes(fetched.desc.smallPicUrl, context.stopCheck());
    return fetched;
}

std::optional<FetchedPhoto> PhotosAhead::take(std::size_t i)
{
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
    return PendingPhoto::start(
        [context = context_, record = record_, address] { return fetchPhoto(*context, *record, address); });
}

FetchedPhoto PhotosAhead::takeFetched(PendingPhoto& pending)
{
    if (auto fetched = pending.take())
        return std::move(*fetched);
    FetchedPhoto lost;
    if (!context_->stopped()) {
        lost.state = FetchedPhoto::State::Failed;
        lost.reason = http::FetchResult{http::ClientError::Cancelled}.reason();
    }
    return lost;
}

http::FetchResult ListPages::take(const std::string& address, std::string& page)
{
    // Taken once, when the walk asks for its address.
    if (!readAlready_.address.empty() && readAlready_.address == address) {
        readAlready_.address.clear();
        page = std::move(readAlready_.body);
        return {};
    }
    FetchedList fetched;
    if (next_.valid() && nextAddress_ == address)
        fetched = next_.take().value_or(FetchedList{http::FetchResult{http::ClientError::Cancelled}, {}});
    else
        fetched = fetch(*context_, address);
    if (fetched.result)
        page = std::move(fetched.page);
    return fetched.result;
}

void ListPages::fetchAhead(const std::string& address)
{
    if (address.empty() || next_.valid() || context_->stopped())
        return;
    nextAddress_ = address;
    next_ = Pending<FetchedList>::start([context = context_, address] { return fetch(*context, address); });
}

ListPages::FetchedList ListPages::fetch(const UserLoadContext& context, const std::string& address)
{
    FetchedList fetched;
    fetched.result = context.stopped() ? http::FetchResult{http::ClientError::Cancelled}
                                       : fetchText(address, fetched.page, context.stopCheck());
    return fetched;
}

} // namespace brevane::core
