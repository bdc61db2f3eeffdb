/*
 * Fetches and parses an advertisement feed and reports the outcome through one handler call.
 * loadAsync checks the address, then queues load as a runtime job. The handler therefore runs on
 * the calling thread for early failures and inside the job otherwise.
 */
#include "core/feeds/advertisement/load.h"

#include "core/feeds/advertisement/feed_parser.h"
#include "core/feeds/limits/feed_limits.h"
#include "core/http/client.h"
#include "core/http/url.h"
#include "core/runtime/runtime.h"

#include <ctime>

namespace brevane::feeds::advertisement {

void load(const std::string& address, const std::string& product, const std::string& platform,
          const std::string& version, const std::string& country, const std::string& language,
          const LoadHandler& handler, const std::string& userAgent)
{
    // The body is capped at kFeedLimit, and connections follow the address rule derived from the
    // feed's own host.
    const http::Request request = limits::siteRequest(userAgent, limits::kFeedLimit, address);
    const auto fetched = http::get(address, request);
    if (!fetched) {
        // An answer cut short, timed out or over the cap is no feed; no answer, no download.
        handler(fetched.failure().answered ? Provider::ParseError : Provider::DownloadError, nullptr);
        return;
    }
    auto parsed = parseFeed(fetched->body, FeedFilter{product, platform, version, country, language},
                            static_cast<std::int64_t>(std::time(nullptr)));
    if (!parsed) {
        handler(Provider::ParseError, nullptr);
        return;
    }
    handler(Provider::Ready, std::move(*parsed));
}

bool loadAsync(const std::string& address, const std::string& product, const std::string& platform,
               const std::string& version, const std::string& country, const std::string& language, LoadHandler handler,
               const std::string& userAgent)
{
    if (!http::Url::tryParse(address)) {
        handler(Provider::BadAddress, nullptr);
        return false;
    }
    if (!runtime::Runtime::get().post(
            [=] { load(address, product, platform, version, country, language, handler, userAgent); })) {
        // A job the runtime refuses is reported at once, on the calling thread, as a download
        // error.
        handler(Provider::DownloadError, nullptr);
        return false;
    }
    return true;
}

} // namespace brevane::feeds::advertisement
