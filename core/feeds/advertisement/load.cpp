#include "core/feeds/advertisement/load.h"

#include "core/feeds/advertisement/feed_parser.h"
#include "core/feeds/limits/feed_limits.h"
#include "core/http/client.h"
#include "core/http/url.h"
#include "core/runtime/runtime.h"

#include <ctime>

namespace brevane::advertisement {

void load(const std::string& address, const std::string& product, const std::string& platform,
          const std::string& version, const std::string& country, const std::string& language,
          const load_handler& handler, const std::string& userAgent)
{
    const http::Request request = feedlimits::site_request(userAgent, feedlimits::kFeedLimit, address);
    const auto fetched = http::get(address, request);
    if (!fetched) {
        // An answer cut short, timed out or over the cap is no feed; no answer, no download.
        handler(fetched.failure().answered ? provider::ParseError : provider::DownloadError, nullptr);
        return;
    }
    auto parsed = parse_feed(fetched->body, feed_filter{product, platform, version, country, language},
                             static_cast<std::int64_t>(std::time(nullptr)));
    if (!parsed) {
        handler(provider::ParseError, nullptr);
        return;
    }
    handler(provider::Ready, std::move(*parsed));
}

bool load_async(const std::string& address, const std::string& product, const std::string& platform,
                const std::string& version, const std::string& country, const std::string& language,
                load_handler handler, const std::string& userAgent)
{
    if (!http::Url::tryParse(address)) {
        handler(provider::BadAddress, nullptr);
        return false;
    }
    if (!runtime::Runtime::get().post(
            [=] { load(address, product, platform, version, country, language, handler, userAgent); })) {
        handler(provider::DownloadError, nullptr);
        return false;
    }
    return true;
}

} // namespace brevane::advertisement
