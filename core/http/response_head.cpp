/*
 * Turns a response header that Beast's parser has read whole into the client's next step. That
 * step is an interim answer, a redirect with its parsed location, a failure, or a body with its
 * header block rebuilt as text and its framing. limitResponseParser sets the parser's limits
 * before reading.
 */
#include "core/http/response_head.h"

#include "core/http/errors.h"

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>

#include <limits>

namespace brevane::http {

namespace beast = boost::beast;

void limitResponseParser(ResponseParser& parser)
{
    // 1 << 20 is 1 MiB of header; the body limit is the largest 64-bit value, which lifts Beast's
    // default body cap.
    parser.header_limit(1 << 20);
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
}

ResponseHead judgeResponseHead(const ResponseParser& parser)
{
    ResponseHead head;
    const auto& message = parser.get();
    const unsigned status = message.result_int();
    if (status == 100) {
        head.next = ResponseHead::Next::Interim;
        return head;
    }
    // A missing or unparsable location fails as BadRedirect; a scheme other than http or https
    // keeps Redirect but carries operation_not_supported.
    if (status == 301 || status == 302) {
        head.next = ResponseHead::Next::Redirect;
        const auto location = message.find(beast::http::field::location);
        if (location == message.end()) {
            head.error = ClientError::BadRedirect;
            return head;
        }
        auto parsed = Url::tryParse(std::string(location->value()));
        if (!parsed) {
            head.error = ClientError::BadRedirect;
            return head;
        }
        head.location = std::move(*parsed);
        if (head.location.scheme != "http" && head.location.scheme != "https")
            head.error = boost::asio::error::operation_not_supported;
        return head;
    }
    if (status != 200) {
        // "000" is no error code of the status category: it would read as success.
        head.error =
            status == 0 ? make_error_code(beast::http::error::bad_status) : statusError(static_cast<int>(status));
        return head;
    }
    head.next = ResponseHead::Next::Body;
    // Beast keeps the version as major times ten plus minor: 11 gives "HTTP/1.1", 10 gives
    // "HTTP/1.0".
    head.headerBlock = "HTTP/" + std::to_string(message.version() / 10) + "." + std::to_string(message.version() % 10) +
                       " " + std::to_string(status) + " " + std::string(message.reason()) + "\r\n";
    for (const auto& field : message)
        head.headerBlock += std::string(field.name_string()) + ": " + std::string(field.value()) + "\r\n";
    head.headerBlock += "\r\n";
    head.chunked = parser.chunked();
    if (const auto length = parser.content_length())
        head.contentLength = *length;
    return head;
}

} // namespace brevane::http
