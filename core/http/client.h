#pragma once

#include "core/http/request.h"

#include <boost/system/error_code.hpp>

#include <functional>
#include <string>
#include <vector>

namespace brevane::http {

// One blocking request: it runs on the HTTP engine (transfer.h) while the calling thread
// waits:
// - only "http" and "https" are fetched: any other scheme ("file", ...), also on a
//   redirect, fails with boost::asio::error::operation_not_supported before any traffic;
// - https verifies the peer's certificate and name; a failure is an error of
//   certificateCategory() (or TlsFailed), never a retry over http;
// - 301 and 302 are followed with the same options, at most 20 times; never from https
//   to http (InsecureRedirect);
// - 429 and 503 are asked again after their Retry-After (at most 60 s, 5 s when not
//   given), at most 3 times; then, like any other final status than 200, they fail
//   (statusError(status));
// - the request waits for one of the 6 request slots of its host (shared with the
//   downloads) and holds it until the body is read; connections are kept for later ones;
// - the body ends at its Content-Length when given, else when the peer closes.
// An unparsable address (also a redirect's Location) fails with BadAddress.

// Opens `url` and reads the whole body. On success assigns the header block (status line
// and header lines as received, ending with an empty line) and the body, and returns true.
// When the body read fails after the header was accepted, `body` holds what arrived and
// the result is still true (`readError`, when given, tells why). On failure of the open
// returns false and leaves both outputs alone; `error`, when given, tells why.
bool get(const std::string& url, const Request& request, std::string& headers, std::string& body,
         boost::system::error_code* error = nullptr, boost::system::error_code* readError = nullptr);

// One whole-body request. No error only when the final status was 200 and the body
// arrived whole (to its Content-Length, or to the close when none was given) within
// `request.bodyLimit`; then the header block and the body are assigned. Anything else is
// the error and leaves both alone: the open's failure, a time-out, a reset, a body cut
// short (ShortBody) or over its cap (TooLarge), an unparsable address (BadAddress), or a
// stop (Cancelled: `stopped`, when set, is asked several times a second while waiting).
// `failedHost`, when given, is set to the host the failing step talked to.
boost::system::error_code fetch(const std::string& url, const Request& request, std::string& headers, std::string& body,
                                const std::function<bool()>& stopped = {}, std::string* failedHost = nullptr);
// The same into bytes, for a picture.
boost::system::error_code fetch(const std::string& url, const Request& request, std::string& headers,
                                std::vector<unsigned char>& body, const std::function<bool()>& stopped = {},
                                std::string* failedHost = nullptr);

// Opens `url` (request sent, response header accepted) and closes without reading the body.
bool open(const std::string& url, const Request& request, boost::system::error_code* error = nullptr);

} // namespace brevane::http
