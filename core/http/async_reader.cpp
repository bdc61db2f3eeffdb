#include "core/http/async_reader.h"

#include "core/http/errors.h"
#include "core/http/proxy.h"
#include "core/http/response_head.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

namespace brevane::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Where a page may send us: the same host and port, or up from http to https on the same
// host (on the same port, or from the default one to the default one).
bool sameSite(const Url& from, const Url& to)
{
    if (!sameName(from.host, to.host))
        return false;
    if (from.effectivePort() == to.effectivePort())
        return true;
    return from.scheme == "http" && to.scheme == "https" && !from.portGiven && !to.portGiven;
}

bool supported(const Url& url)
{
    return url.scheme == "http" || url.scheme == "https";
}

// Bytes read ahead of the parser: a header section (capped at 1 MiB) or a chunk's framing.
// Beast sets no limit on a chunk-size line or a trailer, so without this one a peer could
// grow the buffer for as long as it sends.
constexpr std::size_t kReadAheadLimit = (1u << 20) + (64u << 10);

// The parser's and the buffer's limits are size caps like the body's.
bool overCap(error_code error)
{
    return error == beast::http::error::header_limit || error == beast::http::error::body_limit ||
           error == beast::http::error::buffer_overflow;
}

} // namespace

AsyncReader::AsyncReader(asio::io_context& io)
    : io_(io), resolver_(io), socket_(io), deadline_(io), buffer_(kReadAheadLimit)
{
}

void AsyncReader::close()
{
    error_code ignored;
    resolver_.cancel();
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
}

void AsyncReader::arm(std::chrono::milliseconds timeout)
{
    armed_ = ++arms_;
    deadline_.expires_after(timeout);
    deadline_.async_wait([self = shared_from_this(), number = armed_](error_code error) {
        if (error || self->armed_ != number)
            return; // cancelled, or a later step owns the deadline
        self->timedOut_ = true;
        self->close();
    });
}

void AsyncReader::disarm()
{
    armed_ = 0;
    deadline_.cancel();
}

error_code AsyncReader::translate(error_code error) const
{
    if (error && timedOut_)
        return asio::error::timed_out;
    if (overCap(error))
        return ClientError::TooLarge;
    return error;
}

void AsyncReader::newParser()
{
    parser_.emplace();
    limitResponseParser(*parser_);
}

void AsyncReader::asyncOpen(const Url& url, Request request, OpenHandler handler)
{
    request_ = std::move(request);
    openHandler_ = std::move(handler);
    redirects_ = 0;
    // One deadline for the whole open: a chain of slow redirects is not given it anew per hop.
    openDeadline_ = std::chrono::steady_clock::now() + request_.openTimeout;
    if (!supported(url)) {
        // "file" must never be read, and nothing else is spoken here.
        asio::post(io_, [self = shared_from_this()] { self->finishOpen(asio::error::operation_not_supported); });
        return;
    }
    startHop(url);
}

void AsyncReader::startHop(const Url& url)
{
    url_ = url;
    tls_.reset();
    const ProxyChoice choice = proxyFor(url_);
    if (choice.unsupported) {
        asio::post(io_, [self = shared_from_this()] { self->finishOpen(ClientError::ProxyUnsupported); });
        return;
    }
    proxy_ = choice.proxy;
    requestText_ = requestText(url_, request_, proxy_ && url_.scheme == "http");
    buffer_.clear();
    newParser();
    timedOut_ = false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(openDeadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        asio::post(io_, [self = shared_from_this()] { self->finishOpen(asio::error::timed_out); });
        return;
    }
    arm(std::min(request_.openTimeout, left));
    if (proxy_ && request_.allowAddress) {
        // The proxy connects, but where to is still ours to judge.
        resolver_.async_resolve(url_.host, std::to_string(url_.effectivePort()),
                                [self = shared_from_this()](error_code error, tcp::resolver::results_type results) {
                                    self->onTargetResolved(error, std::move(results));
                                });
        return;
    }
    if (proxy_)
        return connectTo(proxy_->host, proxy_->effectivePort());
    connectTo(url_.host, url_.effectivePort());
}

void AsyncReader::onTargetResolved(error_code error, tcp::resolver::results_type results)
{
    if (error)
        return finishOpen(translate(error));
    for (const auto& entry : results)
        if (!request_.allowAddress(entry.endpoint().address()))
            return finishOpen(ClientError::RefusedHost);
    connectTo(proxy_->host, proxy_->effectivePort());
}

void AsyncReader::connectTo(const std::string& host, unsigned short port)
{
    error_code notNumeric;
    const auto address = asio::ip::make_address(host, notNumeric);
    if (!notNumeric) {
        // A numeric host needs no lookup (and no resolver thread).
        if (!proxy_ && request_.allowAddress && !request_.allowAddress(address)) {
            asio::post(io_, [self = shared_from_this()] { self->finishOpen(ClientError::RefusedHost); });
            return;
        }
        endpoint_ = tcp::endpoint(address, port);
        socket_.async_connect(endpoint_, [self = shared_from_this()](error_code error) { self->onConnected(error); });
        return;
    }
    resolver_.async_resolve(host, std::to_string(port),
                            [self = shared_from_this()](error_code error, tcp::resolver::results_type results) {
                                self->onResolved(error, std::move(results));
                            });
}

void AsyncReader::onResolved(error_code error, tcp::resolver::results_type results)
{
    if (error)
        return finishOpen(translate(error));
    // Judged on the very addresses connected to, so a name cannot point elsewhere later.
    std::vector<tcp::endpoint> endpoints;
    for (const auto& entry : results)
        if (proxy_ || !request_.allowAddress || request_.allowAddress(entry.endpoint().address()))
            endpoints.push_back(entry.endpoint());
    if (endpoints.empty())
        return finishOpen(ClientError::RefusedHost);
    asio::async_connect(socket_, endpoints, [self = shared_from_this()](error_code error, const tcp::endpoint&) {
        self->onConnected(error);
    });
}

void AsyncReader::onConnected(error_code error)
{
    if (error)
        return finishOpen(translate(error));
    socket_.set_option(tcp::no_delay(true), error);
    if (!proxy_ || url_.scheme != "https")
        return url_.scheme == "https" ? startTls() : sendRequest();
    // https through the proxy: a tunnel to the host, then TLS end to end.
    const std::string authority = url_.hostHeader() + (url_.portGiven ? "" : ":443");
    tunnelText_ = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n";
    asio::async_write(socket_, asio::buffer(tunnelText_), [self = shared_from_this()](error_code error, std::size_t) {
        if (error)
            return self->finishOpen(self->translate(error));
        self->tunnelParser_.emplace();
        self->tunnelParser_->skip(true); // a 2xx answer to CONNECT has no body
        self->tunnelParser_->header_limit(64 * 1024);
        beast::http::async_read_header(self->socket_, self->buffer_, *self->tunnelParser_,
                                       [self](error_code error, std::size_t) { self->onTunnel(error); });
    });
}

void AsyncReader::onTunnel(error_code error)
{
    if (error)
        return finishOpen(translate(error));
    if (tunnelParser_->get().result_int() / 100 != 2 || buffer_.size() > 0)
        return finishOpen(ClientError::ProxyRefused);
    startTls();
}

void AsyncReader::startTls()
{
    tls_.emplace(socket_, tlsClientContext());
    if (const error_code prepared = prepareTls(*tls_, url_.host, url_.effectivePort()))
        return finishOpen(prepared);
    tls_->async_handshake(asio::ssl::stream_base::client, [self = shared_from_this()](error_code error) {
        if (error)
            return self->finishOpen(self->timedOut_ ? asio::error::timed_out : handshakeError(*self->tls_, error));
        self->sendRequest();
    });
}

void AsyncReader::sendRequest()
{
    withStream([this](auto& stream) {
        asio::async_write(stream, asio::buffer(requestText_),
                          [self = shared_from_this()](error_code error, std::size_t) { self->onSent(error); });
    });
}

void AsyncReader::onSent(error_code error)
{
    if (error)
        return finishOpen(translate(error));
    readHeader();
}

void AsyncReader::readHeader()
{
    withStream([this](auto& stream) {
        beast::http::async_read_header(
            stream, buffer_, *parser_,
            [self = shared_from_this()](error_code error, std::size_t) { self->onHeader(error); });
    });
}

void AsyncReader::onHeader(error_code error)
{
    if (error)
        return finishOpen(translate(error));
    auto head = judgeResponseHead(*parser_);
    switch (head.next) {
    case ResponseHead::Next::Interim:
        newParser(); // the real answer follows; bytes already read stay in the buffer
        return readHeader();
    case ResponseHead::Next::Redirect:
        if (++redirects_ > kMaxRedirects)
            return finishOpen(ClientError::TooManyRedirects);
        if (head.error)
            return finishOpen(head.error);
        if (url_.scheme == "https" && head.location.scheme != "https")
            return finishOpen(ClientError::InsecureRedirect);
        if (request_.sameHostRedirects && !sameSite(url_, head.location))
            return finishOpen(asio::error::operation_not_supported);
        disarm();
        close();
        tls_.reset();
        socket_ = tcp::socket(io_);
        return startHop(head.location);
    case ResponseHead::Next::Fail:
        return finishOpen(head.error);
    case ResponseHead::Next::Body:
        break;
    }
    headerBlock_ = std::move(head.headerBlock);
    chunked_ = head.chunked;
    remaining_ = head.contentLength;
    bodyDone_ = false;
    bodyDeadline_ = request_.bodyTimeout.count() > 0 ? std::chrono::steady_clock::now() + request_.bodyTimeout
                                                     : std::chrono::steady_clock::time_point::max();
    finishOpen({});
}

void AsyncReader::finishOpen(error_code error)
{
    disarm();
    if (error)
        close();
    auto handler = std::move(openHandler_);
    openHandler_ = nullptr;
    handler(error);
}

void AsyncReader::asyncReadSome(char* data, std::size_t size, ReadHandler handler)
{
    readHandler_ = std::move(handler);
    const bool ended = chunked_ ? parser_->is_done() : bodyDone_ || (remaining_ && *remaining_ == 0);
    if (ended || size == 0) {
        asio::post(
            io_, [self = shared_from_this(), ended] { self->finishRead(ended ? asio::error::eof : error_code(), 0); });
        return;
    }
    auto timeout = request_.readTimeout;
    if (bodyDeadline_ != std::chrono::steady_clock::time_point::max()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(bodyDeadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            asio::post(io_, [self = shared_from_this()] { self->finishRead(asio::error::timed_out, 0); });
            return;
        }
        timeout = std::min(timeout, left);
    }
    timedOut_ = false;
    arm(timeout);
    if (chunked_)
        readChunked(data, size);
    else
        readPlain(data, size);
}

// Chunked bodies go through the parser.
void AsyncReader::readChunked(char* data, std::size_t size)
{
    auto& body = parser_->get().body();
    body.data = data;
    body.size = size;
    withStream([this, data, size](auto& stream) {
        beast::http::async_read_some(stream, buffer_, *parser_,
                                     [self = shared_from_this(), data, size](error_code error, std::size_t) {
                                         self->onChunked(error, data, size);
                                     });
    });
}

void AsyncReader::onChunked(error_code error, char* data, std::size_t size)
{
    const std::size_t stored = size - parser_->get().body().size;
    if (error == beast::http::error::need_buffer)
        error = {};
    if (error == beast::http::error::partial_message)
        return finishRead(ClientError::ShortBody, stored);
    if (error)
        return finishRead(translate(error), stored);
    if (stored > 0)
        return finishRead({}, stored);
    if (parser_->is_done())
        return finishRead(asio::error::eof, 0);
    readChunked(data, size); // only framing was read (a chunk header); go on
}

// Other bodies go straight from the socket into the caller's memory: first whatever
// came with the header, then up to the announced length or the close.
void AsyncReader::readPlain(char* data, std::size_t size)
{
    if (remaining_)
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, *remaining_));
    if (buffer_.size() > 0) {
        const std::size_t count = asio::buffer_copy(asio::buffer(data, size), buffer_.data());
        buffer_.consume(count);
        asio::post(io_, [self = shared_from_this(), count] { self->onPlain({}, count); });
        return;
    }
    withStream([this, data, size](auto& stream) {
        stream.async_read_some(
            asio::buffer(data, size),
            [self = shared_from_this()](error_code error, std::size_t count) { self->onPlain(error, count); });
    });
}

void AsyncReader::onPlain(error_code error, std::size_t count)
{
    if (remaining_)
        *remaining_ -= std::min<std::uint64_t>(count, *remaining_);
    if (error == asio::ssl::error::stream_truncated) {
        // Closed under TLS without its closing message: whoever did it, the body may be cut.
        bodyDone_ = true;
        return finishRead(ClientError::ShortBody, count);
    }
    if (error == asio::error::eof) {
        bodyDone_ = true;
        if (remaining_ && *remaining_ > 0)
            return finishRead(ClientError::ShortBody, count);
        return finishRead(count > 0 ? error_code() : asio::error::eof, count);
    }
    if (error)
        return finishRead(translate(error), count);
    finishRead({}, count);
}

void AsyncReader::finishRead(error_code error, std::size_t count)
{
    disarm();
    // The body came whole: the exchange ended well though nobody sends a closing message
    // now, so OpenSSL keeps the session for the next connection to the server.
    if (error == asio::error::eof && tls_)
        SSL_set_shutdown(tls_->native_handle(), SSL_SENT_SHUTDOWN | SSL_RECEIVED_SHUTDOWN);
    auto handler = std::move(readHandler_);
    readHandler_ = nullptr;
    handler(error, count);
}

std::string AsyncReader::retryAfter() const
{
    if (!parser_)
        return {};
    return std::string(parser_->get()[beast::http::field::retry_after]);
}

} // namespace brevane::http
