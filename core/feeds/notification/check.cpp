/*
 * Fetches a feed under the feed size cap, parses it and reports the outcome to a handler, either
 * on the calling thread or as a job posted to the runtime. A failed fetch becomes the parse
 * result, so the handler gets one flag together with either a feed or null.
 */
#include "core/feeds/notification/check.h"

#include "core/feeds/limits/feed_limits.h"
#include "core/http/client.h"
#include "core/http/url.h"
#include "core/http/user_agent.h"
#include "core/runtime/runtime.h"

namespace brevane::feeds::notification {

bool check(const std::string& url, const CheckHandler& handler, const std::string& userAgent)
{
    const http::Request request = limits::siteRequest(userAgent, limits::kFeedLimit, url);
    // A body cut short, timed out or over the cap is no feed.
    const auto fetched = http::get(url, request);
    // A fetch failure is passed on as the parse result, so a single test covers both the fetch and
    // the parse.
    const auto parsed = fetched ? parseNotification(fetched->body) : fetched.failure();
    const std::shared_ptr<Notification> result = parsed ? *parsed : nullptr;
    handler(result != nullptr, result);
    return result != nullptr;
}

bool check(const std::string& url, const CheckHandler& handler)
{
    return check(url, handler, http::feedUserAgent());
}

bool checkAsync(const std::string& url, CheckHandler handler, const std::string& userAgent)
{
    if (!http::Url::tryParse(url))
        return false;
    // The [=] capture copies url, handler and userAgent into the job, so the job holds them after
    // this call returns; the returned flag is whatever post reports.
    return runtime::Runtime::get().post([=] { check(url, handler, userAgent); });
}

bool checkAsync(const std::string& url, CheckHandler handler)
{
    return checkAsync(url, std::move(handler), http::feedUserAgent());
}

} // namespace brevane::feeds::notification
