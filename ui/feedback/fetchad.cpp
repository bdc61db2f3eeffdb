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
    // The feed is UTF-8 throughout, its ids and addresses too.
    result.ad.id = QString::fromStdString(chosen->id());
    result.ad.url = QString::fromStdString(chosen->url());
    result.ad.text = QString::fromUtf8(chosen->display_text());
    if (chosen->image_url().empty())
        return result;

    auto request = brevane::feedlimits::site_request(brevane::http::userAgent, brevane::feedlimits::kBannerLimit);
    request.connectionType = "Keep-Alive";
    std::string headers;
    std::string body;
    boost::system::error_code readError;
    // Half a picture, one over the cap or an address that cannot be read: no banner.
    if (!brevane::http::get(chosen->image_url(), request, headers, body, nullptr, &readError) || readError)
        return result;
    if (!body.empty())
        result.banner.loadFromData(reinterpret_cast<const uchar*>(body.data()), static_cast<int>(body.size()));
    return result;
}

} // namespace Feedback
