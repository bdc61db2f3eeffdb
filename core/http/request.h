#pragma once

#include "core/http/url.h"

#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace brevane::http {

// Which addresses a request may connect to.
using AddressRule = std::function<bool(const boost::asio::ip::address&)>;

// Options of one request. The defaults send "GET", no content, no User-Agent and
// "Connection: close" (a one-off request: its connection is not kept).
struct Request {
    std::string method = "GET";
    std::string content;                  // sent after the header block with a Content-Length
    std::string contentType;              // sent only together with content
    std::string userAgent;                // no User-Agent header when empty
    std::string connectionType = "close"; // no Connection header when empty (kept alive)
    std::string additionalHeaders;        // extra "Name: value\r\n" lines, sent last

    std::chrono::milliseconds openTimeout{std::chrono::seconds(300)}; // connect, send, response header
    std::chrono::milliseconds readTimeout{std::chrono::seconds(300)}; // each read of the body
    // The whole body, from the accepted header on; zero for none. Without it a peer that
    // sends a byte now and then holds the request for ever.
    std::chrono::milliseconds bodyTimeout{0};
    // Most body bytes a request takes; zero for no limit. A longer body (announced, or
    // counted as it arrives, framing too) fails the request as TooLarge.
    std::size_t bodyLimit = 0;
    // Follow 301 and 302 only to the host and port of the address; a redirect elsewhere
    // is refused like an unsupported scheme.
    bool sameHostRedirects = false;
    // When set, only addresses it accepts are connected to and sent to, on every hop; a
    // host that resolves to none of them fails with RefusedHost. Through a proxy the host
    // is resolved here, every address must be accepted, and the proxy is given the address.
    AddressRule allowAddress;
    // The request asks for a part of the body (a Range field in additionalHeaders): a 206
    // answer is accepted as a 200 is. Whether its part is the one asked for is the caller's
    // to judge from the header block.
    bool partialAnswer = false;
};

inline constexpr int kMaxRedirects = 20;

} // namespace brevane::http
