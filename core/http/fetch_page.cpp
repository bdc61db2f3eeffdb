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

Request pageRequest(const PageOptions& options)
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
    return request;
}

} // namespace

Result<Page> fetchPage(const std::string& url, const PageOptions& options)
{
    return get(url, pageRequest(options), options.stopped);
}

Result<Answer<Bytes>> fetchPageBytes(const std::string& url, const PageOptions& options)
{
    return getBytes(url, pageRequest(options), options.stopped);
}

} // namespace brevane::http
