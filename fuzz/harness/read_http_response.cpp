#include "fuzz/harness/harness.h"
#include "fuzz/harness/require.h"

#include "core/http/request.h"
#include "core/http/response_head.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include <algorithm>
#include <optional>
#include <string_view>

namespace brevane::fuzz {

namespace asio = boost::asio;
namespace beast = boost::beast;
using boost::system::error_code;

namespace {

// A connection whose peer sends the given bytes in pieces of one size, then closes.
class MemoryStream {
public:
    MemoryStream(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}

    template <class MutableBuffers> std::size_t read_some(const MutableBuffers& buffers, error_code& error)
    {
        if (bytes_.empty()) {
            error = asio::error::eof;
            return 0;
        }
        error = {};
        const std::size_t count =
            asio::buffer_copy(buffers, asio::buffer(bytes_.data(), std::min(piece_, bytes_.size())));
        bytes_.remove_prefix(count);
        return count;
    }

    template <class MutableBuffers> std::size_t read_some(const MutableBuffers& buffers)
    {
        error_code error;
        const std::size_t count = read_some(buffers, error);
        if (error)
            throw boost::system::system_error(error);
        return count;
    }

    std::string_view left() const { return bytes_; }

private:
    std::string_view bytes_;
    std::size_t piece_;
};

// The request a redirect leads to must say exactly what the location named: a
// location cannot add a header or a second request.
void checkFollowUp(const http::Url& location)
{
    const std::string text = http::requestText(location, http::Request{});
    beast::http::request_parser<beast::http::empty_body> parser;
    parser.eager(true);
    error_code error;
    const std::size_t used = parser.put(asio::buffer(text), error);
    require(!error && parser.is_done() && used == text.size(), "a redirect's request is not one whole request");
    const auto& request = parser.get();
    require(request.target() == location.target(), "a redirect's request names another target");
    require(request[beast::http::field::host] == location.hostHeader(), "a redirect's request names another host");
    require(std::distance(request.begin(), request.end()) == 3, "a redirect's request carries other fields");
}

void readChunkedBody(MemoryStream& stream, beast::flat_buffer& buffer, http::ResponseParser& parser)
{
    char piece[512];
    for (;;) {
        auto& body = parser.get().body();
        body.data = piece;
        body.size = sizeof piece;
        error_code error;
        beast::http::read_some(stream, buffer, parser, error);
        require(parser.get().body().size <= sizeof piece, "the parser wrote past the body buffer");
        if (error == beast::http::error::need_buffer)
            error = {};
        if (error || parser.is_done())
            return;
    }
}

void readPlainBody(MemoryStream& stream, beast::flat_buffer& buffer, std::optional<std::uint64_t> length)
{
    char piece[512];
    std::uint64_t total = buffer.size();
    buffer.consume(buffer.size());
    for (;;) {
        error_code error;
        const std::size_t count = stream.read_some(asio::buffer(piece), error);
        total += count;
        if (error || (length && total >= *length))
            return;
    }
}

} // namespace

// The bytes a server answers with, read as the client reads them: header, interim
// answers, the judgement of the status and then the body.
void readHttpResponse(const std::uint8_t* data, std::size_t size)
{
    // Pieces of different sizes exercise the parser at every split of the input.
    const std::size_t piece = size % 3 == 0 ? 4096 : 1 + size % 7;
    MemoryStream stream(std::string_view(reinterpret_cast<const char*>(data), size), piece);
    beast::flat_buffer buffer;
    std::optional<http::ResponseParser> parser;
    for (;;) {
        parser.emplace();
        http::limitResponseParser(*parser);
        error_code error;
        beast::http::read_header(stream, buffer, *parser, error);
        if (error)
            return;
        const auto head = http::judgeResponseHead(*parser);
        switch (head.next) {
        case http::ResponseHead::Next::Interim:
            continue; // bytes already read stay in the buffer
        case http::ResponseHead::Next::Redirect:
            if (!head.error) {
                require(head.location.scheme == "http", "a redirect to another scheme is followed");
                checkFollowUp(head.location);
            }
            return;
        case http::ResponseHead::Next::Fail:
            require(static_cast<bool>(head.error), "a refused status without an error");
            return;
        case http::ResponseHead::Next::Body:
            require(head.headerBlock.size() >= 4 &&
                        head.headerBlock.compare(head.headerBlock.size() - 4, 4, "\r\n\r\n") == 0 &&
                        head.headerBlock.find("\r\n\r\n") == head.headerBlock.size() - 4,
                    "a header block that does not end once");
            if (head.chunked)
                readChunkedBody(stream, buffer, *parser);
            else
                readPlainBody(stream, buffer, head.contentLength);
            return;
        }
    }
}

} // namespace brevane::fuzz
