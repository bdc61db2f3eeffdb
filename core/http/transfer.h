#pragma once

#include "core/http/request.h"
#include "core/http/url.h"

#include <boost/system/error_code.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brevane::http {

// How a transfer ended: no error only when the whole body of a final 200 arrived.
struct TransferEnd {
    boost::system::error_code error;
    std::string host;       // of the last hop, to name it in a failure
    std::string retryAfter; // the last answer's Retry-After field, when it had one
    bool accepted = false;  // a final 200 header was accepted (the body may still have failed)
    std::string peer;       // the address the last hop's answer came from, when it came
};

// What a transfer reports, on the engine's thread: they must not block it.
struct TransferEvents {
    // The final 200 answer: its header block (status line and fields, an empty line at
    // the end) and the length it announced. An error ends the transfer with it.
    std::function<boost::system::error_code(const std::string& headerBlock, std::optional<std::uint64_t> length)> head;
    // Body bytes as they arrive, never past `Request::bodyLimit`. An error ends the transfer.
    std::function<boost::system::error_code(const char* data, std::size_t size)> body;
    std::function<void(const TransferEnd&)> end; // once, last
};

// One request, its redirects included, on the process's one libcurl engine: connections
// are kept alive and reused per host (HTTP/2 where the server offers it), at most 16 are
// open in all and 6 to one host. The request's rules hold on every hop:
// - only http and https, also on a redirect (else operation_not_supported); 301, 302 and,
//   for a GET, 303, 307 and 308 followed (a relative Location too) at most 20 times,
//   never from https to http (InsecureRedirect), on the same host when asked; any other
//   final status than 200 is statusError(status), a plain proxy's 407 ProxyRefused;
// - `allowAddress` judges each address before it is connected to and the connection a
//   request goes out on; through a proxy, see Request::allowAddress;
// - the header section is capped at 256 KiB and the body at `bodyLimit`, counted as the
//   bytes arrive (TooLarge); the open (redirects included, from when the request has a
//   connection), each wait for bytes of the body and the whole body have their time-outs
//   (timed_out), and every body its low-speed limit (TooSlow); a redirect's or an error's
//   body is read for a few seconds and 16 KiB at most, then its connection is dropped;
// - an answer with differing Content-Length fields is BadResponse; a kept connection
//   found holding bytes of no request is dropped, and the request goes on a new one.
class Transfer {
public:
    virtual ~Transfer() = default;
    static std::shared_ptr<Transfer> start(const Url& url, Request request, TransferEvents events);
    // Ends the transfer with Cancelled within a fraction of a second; from any thread.
    virtual void cancel() = 0;
};

} // namespace brevane::http
