#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace brevane::http {

// Blocking page request with User-Agent `userAgent` and no Connection header.
// Returns true on a final status 200 and assigns `headers` (the response header block)
// and `body` (every byte, zeros included); a body cut short after the header was accepted
// is returned as far as it arrived, still with true. Returns false on any failure of the
// open and leaves both outputs as they were. Throws UrlError for an unparsable address.
// Safe to call from any number of threads at once.
// A body longer than kPageLimit is cut there (and still returned with true). Redirects
// are followed on the address's host and port only.
bool fetchPage(const std::string& url, std::string& headers, std::string& body);
inline constexpr std::size_t kPageLimit = 64u << 20;

// Time-outs of every later page request: the open, and each read of the body as well as
// the whole body (300 s each unless changed). Tests shorten them.
void setPageTimeouts(std::chrono::milliseconds open, std::chrono::milliseconds read);

} // namespace brevane::http
