#pragma once

#include "core/http/request.h"
#include "core/http/response_head.h"
#include "core/http/tls.h"
#include "core/http/url.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brevane::http {

// One HTTP/1.0 exchange driven by completion handlers on one I/O context: open (connect,
// through a proxy when the environment names one, TLS for https, send, accept the
// response header, follow redirects), then read the body in pieces. The request bytes are
// the same with and without TLS. Every step runs under a deadline; on expiry the step
// fails with timed_out.
// Handlers run on the context's thread; the reader keeps itself alive while a step runs.
class AsyncReader : public std::enable_shared_from_this<AsyncReader> {
public:
    using OpenHandler = std::function<void(boost::system::error_code)>;
    // `eof` when the body is complete; otherwise the count of body bytes stored.
    using ReadHandler = std::function<void(boost::system::error_code, std::size_t)>;

    explicit AsyncReader(boost::asio::io_context& io);

    // Schemes other than http and https fail with operation_not_supported before anything is sent.
    void asyncOpen(const Url& url, Request request, OpenHandler handler);
    // Reads up to `size` body bytes into `data`, at least one unless the body ended or failed.
    void asyncReadSome(char* data, std::size_t size, ReadHandler handler);

    const std::string& headerBlock() const { return headerBlock_; }
    // The body length the response announced, when it did (and is not chunked).
    std::optional<std::uint64_t> contentLength() const { return chunked_ ? std::nullopt : remaining_; }
    void close();
    // The Retry-After field of the last response header read; empty when there was none.
    std::string retryAfter() const;
    // The host the last step talked to (after redirects), to name it in a failure.
    const std::string& host() const { return url_.host; }

private:
    using Parser = ResponseParser;

    template <typename Step> void withStream(Step&& step)
    {
        if (tls_)
            step(*tls_);
        else
            step(socket_);
    }
    void startHop(const Url& url);
    void connectTo(const std::string& host, unsigned short port);
    void onResolved(boost::system::error_code error, boost::asio::ip::tcp::resolver::results_type results);
    void onTargetResolved(boost::system::error_code error, boost::asio::ip::tcp::resolver::results_type results);
    void onConnected(boost::system::error_code error);
    void onTunnel(boost::system::error_code error);
    void startTls();
    void sendRequest();
    void onSent(boost::system::error_code error);
    void readHeader();
    void onHeader(boost::system::error_code error);
    void finishOpen(boost::system::error_code error);
    void readChunked(char* data, std::size_t size);
    void onChunked(boost::system::error_code error, char* data, std::size_t size);
    void readPlain(char* data, std::size_t size);
    void onPlain(boost::system::error_code error, std::size_t count);
    void finishRead(boost::system::error_code error, std::size_t count);

    void arm(std::chrono::milliseconds timeout);
    void disarm();
    boost::system::error_code translate(boost::system::error_code error) const;
    void newParser();

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::resolver resolver_;
    boost::asio::ip::tcp::socket socket_;
    std::optional<TlsStream> tls_; // over socket_, for https
    std::optional<Url> proxy_;     // of this hop
    boost::asio::ip::tcp::endpoint endpoint_;
    boost::asio::steady_timer deadline_;
    std::uint64_t armed_ = 0; // number of the armed deadline, 0 when none
    std::uint64_t arms_ = 0;
    bool timedOut_ = false;

    Request request_;
    Url url_;
    std::string requestText_;
    int redirects_ = 0;
    std::chrono::steady_clock::time_point openDeadline_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    std::optional<boost::beast::http::response_parser<boost::beast::http::empty_body>> tunnelParser_;
    std::string tunnelText_;
    std::string headerBlock_;
    bool chunked_ = false;
    bool bodyDone_ = false;
    std::optional<std::uint64_t> remaining_; // body bytes still to come, when announced
    std::chrono::steady_clock::time_point bodyDeadline_ = std::chrono::steady_clock::time_point::max();
    OpenHandler openHandler_;
    ReadHandler readHandler_;
};

} // namespace brevane::http
