#pragma once

#include "core/http/request.h"
#include "core/http/result.h"

#include <functional>
#include <string>
#include <vector>

namespace brevane::http {

using Bytes = std::vector<unsigned char>;

// One blocking request: it runs on the HTTP engine (transfer.h) while the calling thread
// waits:
// - only "http" and "https" are fetched: any other scheme ("file", ...), also on a
//   redirect, fails with boost::asio::error::operation_not_supported before any traffic;
// - https verifies the peer's certificate and name; a failure is an error of
//   certificateCategory() (or TlsFailed), never a retry over http;
// - 301 and 302 (and 303, 307, 308 for a GET) are followed with the same options, at
//   most 20 times; never from https to http (InsecureRedirect);
// - 429 and 503 are asked again after their Retry-After (at most 60 s, 5 s when not
//   given), at most 3 times; then, like any other final status than 200, they fail
//   (statusError(status));
// - the request waits for one of the 6 request slots of its host (shared with the
//   downloads) and holds it until the body is read; connections are kept for later ones;
// - the body ends at its Content-Length when given, else when the peer closes.
// An unparsable address (also a redirect's Location) fails with BadAddress.

// One whole-body request. Its value only when the final status was 200 and the body
// arrived whole (to its Content-Length, or to the close when none was given) within
// `request.bodyLimit`: the header block (status line and header lines as received, ending
// with an empty line) and the body. Anything else is the failure: the open's, a
// time-out, a reset, a body cut short (ShortBody) or over its cap (TooLarge), an
// unparsable address (BadAddress), or a stop (Cancelled: `stopped`, when set, is asked
// several times a second while waiting). `Failure::answered` tells a body that failed
// after a final 200 from an open that failed; `Failure::host` names the host the failing
// step talked to.
Result<Page> get(const std::string& url, const Request& request, const std::function<bool()>& stopped = {});
// The same into bytes, for a picture.
Result<Answer<Bytes>> getBytes(const std::string& url, const Request& request,
                               const std::function<bool()>& stopped = {});

// Opens `url` (request sent, final header accepted) and closes without reading the body;
// its value is the header block.
Result<std::string> open(const std::string& url, const Request& request);

} // namespace brevane::http
