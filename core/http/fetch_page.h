#pragma once

#include "core/http/client.h"
#include "core/http/request.h"
#include "core/http/result.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace brevane::http {

// Most bytes a page fetch keeps in memory.
inline constexpr std::size_t kPageLimit = 16u << 20;
// The same for a thumbnail, fetched as a page.
inline constexpr std::size_t kThumbnailLimit = 8u << 20;

struct PageOptions {
    std::size_t limit = kPageLimit;
    // Asked several times a second while the fetch waits; yes ends it as Cancelled.
    std::function<bool()> stopped;
    // Where the fetch may connect (every hop); any address when empty.
    AddressRule allowAddress = {};
};

// Blocking page request with User-Agent `userAgent` and no Connection header. Its value
// only on a final status 200 with the whole body (every byte, zeros included): the
// response header block and the body. Anything else is the failure: the open's, a body
// cut short or over `options.limit` (refused at once when its Content-Length announces
// more), a time-out, an unparsable address, a stop, a certificate not trusted for the
// host. Redirects are followed on the address's host and port only (and from http up to
// https on the same host), all within one open time-out. Safe to call from any number of
// threads at once.
Result<Page> fetchPage(const std::string& url, const PageOptions& options = {});
// The same into bytes, for a picture: no copy of the body on the way.
Result<Answer<Bytes>> fetchPageBytes(const std::string& url, const PageOptions& options);

// Time-outs of every later page request: the open (redirects included), and each read of
// the body as well as the whole body (300 s each unless changed). Tests shorten them.
void setPageTimeouts(std::chrono::milliseconds open, std::chrono::milliseconds read);

} // namespace brevane::http
