#pragma once

#include "core/http/errors.h"
#include "core/http/request.h"

#include <boost/system/error_code.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace brevane::http {

// Most bytes a page fetch keeps in memory.
inline constexpr std::size_t kPageLimit = 16u << 20;
// The same for a thumbnail, fetched as a page.
inline constexpr std::size_t kThumbnailLimit = 8u << 20;

// What a page fetch came to: true when the whole page arrived, else why not.
struct FetchResult {
    boost::system::error_code error;
    std::string host = {}; // the host the failing step talked to (after redirects)

    explicit operator bool() const { return !error; }
    std::string reason() const { return failureReason(error, host); }
    FailureKind kind() const { return failureKind(error); }
};

struct PageOptions {
    std::size_t limit = kPageLimit;
    // Asked several times a second while the fetch waits; yes ends it as Cancelled.
    std::function<bool()> stopped;
    // Where the fetch may connect (every hop); any address when empty.
    AddressRule allowAddress = {};
};

// Blocking page request with User-Agent `userAgent` and no Connection header. Succeeds
// only on a final status 200 with the whole body (every byte, zeros included), and then
// assigns `headers` (the response header block) and `body`. Any failure leaves both as
// they were: the open's, a body cut short or over `options.limit` (refused at once when
// its Content-Length announces more), a time-out, an unparsable address, a stop, a
// certificate not trusted for the host. Redirects are followed on the address's host and
// port only (and from http up to https on the same host), all within one open time-out.
// Safe to call from any number of threads at once.
FetchResult fetchPage(const std::string& url, std::string& headers, std::string& body, const PageOptions& options = {});
// The same into bytes, for a picture: no copy of the body on the way.
FetchResult fetchPage(const std::string& url, std::string& headers, std::vector<unsigned char>& body,
                      const PageOptions& options);

// Time-outs of every later page request: the open (redirects included), and each read of
// the body as well as the whole body (300 s each unless changed). Tests shorten them.
void setPageTimeouts(std::chrono::milliseconds open, std::chrono::milliseconds read);

} // namespace brevane::http
