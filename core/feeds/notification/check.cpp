#include "core/feeds/notification/check.h"

#include "core/feeds/limits/feed_limits.h"
#include "core/http/client.h"
#include "core/http/url.h"
#include "core/http/user_agent.h"
#include "core/runtime/runtime.h"

namespace brevane::appnotification {

bool check(const std::string& url, const check_handler& handler, const std::string& userAgent)
{
    const http::Request request = feedlimits::site_request(userAgent, feedlimits::kFeedLimit, url);
    // A body cut short, timed out or over the cap is no feed.
    const auto fetched = http::get(url, request);
    const auto parsed = fetched ? parse_notification(fetched->body) : fetched.failure();
    const std::shared_ptr<notification> result = parsed ? *parsed : nullptr;
    handler(result != nullptr, result);
    return result != nullptr;
}

bool check(const std::string& url, const check_handler& handler)
{
    return check(url, handler, http::feedUserAgent());
}

bool check_async(const std::string& url, check_handler handler, const std::string& userAgent)
{
    if (!http::Url::tryParse(url))
        return false;
    return runtime::Runtime::get().post([=] { check(url, handler, userAgent); });
}

bool check_async(const std::string& url, check_handler handler)
{
    return check_async(url, std::move(handler), http::feedUserAgent());
}

} // namespace brevane::appnotification
