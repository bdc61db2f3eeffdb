#include "ui/feedback/fetchad.h"

#include "core/feeds/limits/feed_limits.h"
#include "core/http/client.h"
#include "core/http/user_agent.h"

namespace Feedback {

FetchedAd fetchAd(std::shared_ptr<brevane::advertisement::instance> chosen)
{
    FetchedAd result;
    if (!chosen)
        return result;
    result.ad.valid = true;
    result.ad.id = QString::fromLatin1(chosen->id().data(), static_cast<qsizetype>(chosen->id().size()));
    result.ad.url = QString::fromLatin1(chosen->url().data(), static_cast<qsizetype>(chosen->url().size()));
    result.ad.text = QString::fromStdWString(chosen->wtext());
    if (chosen->image_url().empty())
        return result;

    auto request = brevane::feedlimits::site_request(brevane::http::userAgent, brevane::feedlimits::kBannerLimit);
    request.connectionType = "Keep-Alive";
    std::string headers;
    std::string body;
    boost::system::error_code readError;
    try {
        // Half a picture, or one over the cap, is no banner.
        if (!brevane::http::get(chosen->image_url(), request, headers, body, nullptr, &readError) || readError)
            return result;
    } catch (...) {
        return result; // an address that cannot be parsed: no banner
    }
    if (!body.empty())
        result.banner.loadFromData(reinterpret_cast<const uchar*>(body.data()), static_cast<int>(body.size()));
    return result;
}

} // namespace Feedback
