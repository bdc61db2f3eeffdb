#include "ui/feedback/fetchad.h"

#include "core/feeds/limits/feed_limits.h"
#include "core/http/client.h"
#include "core/http/user_agent.h"
#include "ui/toolkit/boundedimage.h"

#include <QDebug>

namespace brevane::feedback {

FetchedAd fetchAd(std::shared_ptr<brevane::feeds::advertisement::Instance> chosen, const std::string& site)
{
    FetchedAd result;
    if (!chosen)
        return result;
    result.ad.valid = true;
    // The feed is UTF-8 throughout, its ids and addresses too.
    result.ad.id = QString::fromStdString(chosen->id());
    result.ad.url = QString::fromStdString(chosen->url());
    result.ad.text = QString::fromUtf8(chosen->displayText());
    if (chosen->imageUrl().empty())
        return result;

    auto request =
        brevane::feeds::limits::siteRequest(brevane::http::userAgent, brevane::feeds::limits::kBannerLimit, site);
    request.connectionType = "Keep-Alive";
    // Half a picture, one over the cap or an address that cannot be read: no banner.
    const auto fetched = brevane::http::get(chosen->imageUrl(), request);
    if (!fetched || fetched->body.empty())
        return result;
    const std::string& body = fetched->body;
    const auto read =
        toolkit::readBoundedImage(QByteArray::fromRawData(body.data(), qsizetype(body.size())), kBannerBox);
    if (read.image.isNull() && read.original.isValid())
        qWarning().noquote() << "banner" << QString::fromStdString(chosen->imageUrl()) << "not shown:" << read.refusal;
    result.banner = read.image;
    return result;
}

} // namespace brevane::feedback
