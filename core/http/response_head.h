#pragma once

#include "core/http/url.h"

#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace brevane::http {

using ResponseParser = boost::beast::http::response_parser<boost::beast::http::buffer_body>;

// The client's limits: a header block of at most 1 MiB (one that never ends fails
// instead of growing), a body of any length (pictures may pass the default 8 MB).
void limitResponseParser(ResponseParser& parser);

// What the client does with a response header it has read whole.
struct ResponseHead {
    enum class Next {
        Interim,  // 100 Continue: the real answer follows on the same connection
        Redirect, // 301/302: follow `location`, unless `error` says it cannot be
        Body,     // 200: read the body
        Fail,     // any other status: `error`
    };
    Next next = Next::Fail;
    boost::system::error_code error;
    Url location;
    std::string headerBlock; // Body: the status line and the fields as text
    bool chunked = false;
    std::optional<std::uint64_t> contentLength; // as announced, also when chunked
};

// Judges the header the parser holds. Only "http" locations are followed.
ResponseHead judgeResponseHead(const ResponseParser& parser);

} // namespace brevane::http
