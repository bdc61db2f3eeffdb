#include "core/http/fetch_page.h"

#include "core/http/client.h"
#include "core/http/user_agent.h"

#include <atomic>
#include <cstdint>

namespace brevane::http {

namespace {
std::atomic<std::int64_t> openTimeoutMs{300'000};
std::atomic<std::int64_t> readTimeoutMs{300'000};
} // namespace

void setPageTimeouts(std::chrono::milliseconds open, std::chrono::milliseconds read)
{
    openTimeoutMs = open.count();
    readTimeoutMs = read.count();
}

namespace {

template <class Buffer>
FetchResult fetchPageInto(const std::string& url, std::string& headers, Buffer& body, const PageOptions& options)
{
    Request request;
    request.connectionType.clear(); // no Connection header at all
    request.userAgent = userAgent;
    request.openTimeout = std::chrono::milliseconds(openTimeoutMs.load());
    request.readTimeout = std::chrono::milliseconds(readTimeoutMs.load());
    request.bodyTimeout = request.readTimeout; // a page trickling in is not waited for without end
    request.bodyLimit = options.limit;         // nor one that never ends kept in memory
    request.sameHostRedirects = true;          // a page never sends us to another host
    request.allowAddress = options.allowAddress;
    FetchResult result;
    result.error = fetch(url, request, headers, body, options.stopped, &result.host);
    return result;
}

} // namespace

FetchResult fetchPage(const std::string& url, std::string& headers, std::string& body, const PageOptions& options)
{
    return fetchPageInto(url, headers, body, options);
}

FetchResult fetchPage(const std::string& url, std::string& headers, std::vector<unsigned char>& body,
                      const PageOptions& options)
{
    return fetchPageInto(url, headers, body, options);
}

} // namespace brevane::http
