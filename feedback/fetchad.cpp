/*
 * Turns a chosen advertisement into a FetchedAd, downloading its banner image over HTTP when it
 * has an image address.
 */
#include "feedback/fetchad.h"

#include "http/client.h"
#include "http/user_agent.h"

namespace Feedback {

FetchedAd fetchAd(std::shared_ptr<brevane::advertisement::instance> chosen)
{
    FetchedAd result;
    if (!chosen)
        return result;
    // Valid once an ad is chosen; id, url and text are set even when the banner fetch later fails.
    result.ad.valid = true;
    result.ad.id = QString::fromLatin1(chosen->id().data(), static_cast<qsizetype>(chosen->id().size()));
    result.ad.url = QString::fromLatin1(chosen->url().data(), static_cast<qsizetype>(chosen->url().size()));
    result.ad.text = QString::fromStdWString(chosen->wtext());
    if (chosen->image_url().empty())
        return result;

    brevane::http::Request request;
    request.connectionType = "Keep-Alive";
    request.userAgent = brevane::http::userAgent;
    std::string headers;
    std::string body;
    try {
        // A failed request leaves the banner unset but keeps the ad.
        if (!brevane::http::get(chosen->image_url(), request, headers, body))
            return result;
    } catch (...) {
        return result; // an address that cannot be parsed: no banner
    }
    // An empty body skips loading, so the banner stays as constructed.
    if (!body.empty())
        result.banner.loadFromData(reinterpret_cast<const uchar*>(body.data()),
                                   static_cast<int>(body.size()));
    return result;
}

} // namespace Feedback
