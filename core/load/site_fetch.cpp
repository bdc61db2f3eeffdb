/*
 * Fetches viewer pages and thumbnail bytes over HTTP; a thumbnail address is judged before any
 * fetch, and a stop leaves the reason empty so callers do not count it as failed.
 */
#include "core/load/site_fetch.h"

#include "core/site/content_hosts.h"

namespace brevane::load {

http::Result<http::Page> fetchText(const std::string& address, const StopCheck& stopped)
{
    auto page = http::fetchPage(address, {http::kPageLimit, stopped});
    // A failed fetch notes no peer.
    if (page)
        site::notePageFrom(page->peer);
    return page;
}

FetchedBytes fetchBytes(const std::string& address, const StopCheck& stopped)
{
    FetchedBytes fetched;
    if (address.empty() || (stopped && stopped()))
        return fetched; // a photo without a thumbnail link has none
    // A verdict other than Refused keeps refused false, so failed() counts it as a failure rather
    // than a skip.
    if (const auto judged = site::judgePictureAddress(address); !judged) {
        fetched.reason = judged.reason;
        fetched.refused = judged.verdict == site::PictureAddress::Verdict::Refused;
        return fetched;
    }
    auto result = http::fetchPageBytes(address, {http::kThumbnailLimit, stopped, site::pictureAddressRule()});
    if (result)
        *fetched.bytes = std::move(result->body); // an empty one is no thumbnail, and no failure
    else if (!(stopped && stopped()))
        fetched.reason = result.reason();
    return fetched;
}

} // namespace brevane::load
