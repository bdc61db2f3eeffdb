#include "core/feeds/advertisement/load.h"

#include "core/feeds/advertisement/feed_parser.h"
#include "core/feeds/limits/feed_limits.h"
#include "core/http/client.h"
#include "core/http/url.h"
#include "core/runtime/runtime.h"

#include <ctime>
#include <exception>

namespace brevane::advertisement {

void load(const std::string& address, const std::string& product, const std::string& platform,
          const std::string& version, const std::string& country, const std::string& language,
          const load_handler& handler, const std::string& userAgent)
{
    const http::Request request = feedlimits::site_request(userAgent, feedlimits::kFeedLimit, address);
    std::string headers;
    std::string body;
    boost::system::error_code readError;
    const bool opened = http::get(address, request, headers, body, nullptr, &readError);
    if (!opened) {
        handler(provider::DownloadError, nullptr);
        return;
    }
    if (readError) { // cut short, timed out or over the cap: never a feed
        handler(provider::ParseError, nullptr);
        return;
    }

    std::shared_ptr<provider> result;
    try {
        result = parse_feed(body, feed_filter{product, platform, version, country, language},
                            static_cast<std::int64_t>(std::time(nullptr)));
    } catch (const std::exception&) {
        handler(provider::ParseError, nullptr);
        return;
    }
    handler(provider::Ready, std::move(result));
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
