/*
 * Fetches a notification feed over HTTP and parses it. check calls the handler once with a success
 * flag and the result, which is null on failure. check_async validates the address first, then
 * runs check on a detached thread.
 */
#include "appnotification/check.h"

#include "http/client.h"
#include "http/url.h"
#include "http/user_agent.h"

#include <exception>
#include <thread>

namespace brevane::appnotification {

bool check(const std::string& url, const check_handler& handler, const std::string& userAgent)
{
    http::Request request;
    request.userAgent = userAgent;
    std::string headers;
    std::string body;
    boost::system::error_code readError;
    std::shared_ptr<notification> result;
    try {
        if (http::get(url, request, headers, body, nullptr, &readError) && !readError)
            result = parse_notification(body);
    } catch (const std::exception&) {
        result = nullptr;
    }
    handler(result != nullptr, result);
    return result != nullptr;
}

bool check(const std::string& url, const check_handler& handler)
{
    return check(url, handler, http::feedUserAgent());
}

bool check_async(const std::string& url, check_handler handler, const std::string& userAgent)
{
    try {
        // Throws on a malformed address, which returns false before any thread starts, so the
        // handler is never called.
        http::Url::parse(url);
        // The lambda copies the address, handler and user agent, so the thread outlives this call;
        // the handler runs on that thread.
        std::thread([=] { check(url, handler, userAgent); }).detach();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool check_async(const std::string& url, check_handler handler)
{
    return check_async(url, std::move(handler), http::feedUserAgent());
}

} // namespace brevane::appnotification
