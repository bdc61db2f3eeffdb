/*
 * Serves one accepted connection of a scripted test site, either plain or over TLS. Requests are
 * read with size caps and answered by SiteHandler::handle. The answer is written back shaped by
 * the reply's Fault settings: delays, trickling, chunking, wrong lengths, early close or reset,
 * and an interim 100 Continue. The handler is told which sockets are open and when an answer is
 * under way, and both marks end just before the client can have the last bytes. A connection stays
 * for another request only when the client asks for it and the body's end is marked by chunking or
 * the real length.
 */
#include "testing/sample-site/connection.h"

#include <boost/asio/read.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <optional>
#include <type_traits>

namespace sample_site {

namespace asio = boost::asio;
using asio::ip::tcp;

// Phrases for the statuses the site uses; any other status still gets a status line, with a
// placeholder phrase.
const char* reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

namespace {

// Header bytes read before the search for the blank line gives up.
constexpr std::size_t kMaxHeader = 64 * 1024;

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::size_t contentLengthOf(const std::string& head)
{
    const std::string lower = lowerCase(head);
    // Searching for a line start means the request line never matches; a missing or unparsable
    // value counts as 0.
    const auto at = lower.find("\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    try {
        // stoull skips the blank after the colon and stops at the line break.
        return static_cast<std::size_t>(std::stoull(lower.substr(at + 16)));
    } catch (const std::exception&) {
        return 0;
    }
}

// The request line, header block and content, or nothing when the peer goes first.
template <typename Stream> std::optional<RecordedRequest> readRequest(Stream& socket)
{
    std::string raw;
    char chunk[4096];
    std::size_t headEnd = std::string::npos;
    boost::system::error_code error;
    while (headEnd == std::string::npos) {
        const std::size_t n = socket.read_some(asio::buffer(chunk), error);
        if (error)
            return std::nullopt;
        raw.append(chunk, n);
        // Searches the whole buffer each time, so a blank line split across two reads is still
        // found.
        headEnd = raw.find("\r\n\r\n");
        if (headEnd != std::string::npos)
            headEnd += 4;
        else if (raw.size() > kMaxHeader)
            return std::nullopt;
    }
    // Body bytes wanted are capped at 16 MiB; a body that stops short is kept as far as it came,
    // since the loop below stops at the first error.
    const std::size_t wanted = headEnd + std::min<std::size_t>(contentLengthOf(raw.substr(0, headEnd)), 16 << 20);
    while (raw.size() < wanted) {
        const std::size_t n = socket.read_some(asio::buffer(chunk), error);
        if (error)
            break;
        raw.append(chunk, n);
    }

    RecordedRequest request;
    const std::size_t lineEnd = raw.find("\r\n");
    const std::string line = raw.substr(0, lineEnd);
    const auto first = line.find(' ');
    // With no first space, npos is passed on, both finds give npos and no target is set.
    const auto second = line.find(' ', first == std::string::npos ? first : first + 1);
    if (first != std::string::npos)
        request.target = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // The path is the target up to the query: "/p/1?a=b" gives "/p/1".
    request.path = request.target.substr(0, request.target.find('?'));
    request.raw = std::move(raw);
    return request;
}

// HTTP/1.1 keeps the connection unless the request says close; HTTP/1.0 only when it asks.
bool wantsKeepAlive(const std::string& raw)
{
    // The + 2 keeps the last header line's CRLF, so every field is framed by CRLFs for the
    // exact-line searches below.
    const std::string head = lowerCase(raw.substr(0, raw.find("\r\n\r\n") + 2));
    const std::string line = head.substr(0, head.find("\r\n"));
    // The version is read from the end of the lower-cased request line, as in "get / http/1.1".
    if (line.size() >= 8 && line.compare(line.size() - 8, 8, "http/1.1") == 0)
        return head.find("\r\nconnection: close\r\n") == std::string::npos;
    return head.find("\r\nconnection: keep-alive\r\n") != std::string::npos;
}

std::string headerBlock(const Reply& reply, std::size_t bodySize, bool persistent)
{
    const int status = reply.status;
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    head += "Server: gramviewer/2.3\r\n";
    if (!reply.contentType.empty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    // Chunked wins over any length. contentLength -2 sends the real size, another negative value
    // sends no length, and a non-negative one is sent as given even when it differs from the body.
    if (reply.fault.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (reply.fault.contentLength == -2)
        head += "Content-Length: " + std::to_string(bodySize) + "\r\n";
    else if (reply.fault.contentLength >= 0)
        head += "Content-Length: " + std::to_string(reply.fault.contentLength) + "\r\n";
    if (!reply.fault.location.empty())
        head += "Location: " + reply.fault.location + "\r\n";
    if (!reply.fault.retryAfter.empty())
        head += "Retry-After: " + reply.fault.retryAfter + "\r\n";
    // reply.headers is appended as it is, so each of its lines must end in CRLF.
    head += reply.headers;
    // keepOpen announces keep-alive even though the connection is not kept for another request.
    head += reply.fault.keepOpen || persistent ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    // The interim answer goes out in the same write, ahead of the real header.
    if (reply.fault.interimContinue)
        head = "HTTP/1.1 100 Continue\r\nServer: gramviewer/2.3\r\n\r\n" + head;
    return head;
}

// The body in chunks of growing size, ended by the last chunk.
std::string chunkedBody(const std::string& body)
{
    std::string out;
    std::size_t at = 0;
    // Chunk sizes grow 7, 21, 63 and so on, so a 30-byte body goes as 7, 21 and 2 bytes.
    for (std::size_t size = 7; at < body.size(); size *= 3) {
        const std::size_t n = std::min(size, body.size() - at);
        char length[32];
        // Chunk sizes are written in hexadecimal.
        std::snprintf(length, sizeof length, "%zx\r\n", n);
        out += length;
        out.append(body, at, n);
        out += "\r\n";
        at += n;
    }
    return out + "0\r\n\r\n";
}

// Keeps the socket registered with the site while the connection is served, and shuts down and
// closes it on every way out of serveConnection.
class SocketGuard {
public:
    SocketGuard(tcp::socket& socket, SiteHandler& site) : socket_(socket), site_(site)
    {
        site_.registerSocket(socket_.native_handle());
    }
    ~SocketGuard()
    {
        unregister();
        boost::system::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    // Counted as open no longer; the client may see the end of the body from now on.
    void unregister()
    {
        // Unregisters at most once, so later calls and the destructor do nothing.
        if (registered_)
            site_.unregisterSocket(socket_.native_handle());
        registered_ = false;
    }

private:
    tcp::socket& socket_;
    SiteHandler& site_;
    bool registered_ = true;
};

using TlsStream = asio::ssl::stream<tcp::socket&>;

// One request and its answer on `stream`: `socket` itself, or TLS over it. True when the
// connection stays for the client's next request.
template <typename Stream> bool serveOne(Stream& stream, tcp::socket& socket, SocketGuard& guard, SiteHandler& site)
{
    // Decided at compile time, so the TLS shutdown below is compiled only for the TLS stream.
    constexpr bool tls = std::is_same_v<Stream, TlsStream>;
    boost::system::error_code error;
    const auto request = readRequest(stream);
    if (!request)
        return false;
    Reply reply = site.handle(*request);
    // Kept when the client wants it and the answer's end is known without the close.
    const Fault& fault = reply.fault;
    // Without chunking or the true length the body ends only with the close, so such replies never
    // keep the connection, and neither do cut ones.
    const bool persistent = wantsKeepAlive(request->raw) && (fault.chunked || fault.contentLength == -2) &&
                            !fault.closeEarly && !fault.resetEarly;
    // Framing is applied before any size is taken, so the half cut and trickling count the framed
    // bytes.
    if (reply.fault.chunked)
        reply.body = chunkedBody(reply.body);
    // Counted until the last bytes go out: from then on the client may be done and gone.
    struct Answering {
        SiteHandler& site;
        bool on = true;
        explicit Answering(SiteHandler& s) : site(s) { site.answering(true); }
        void end()
        {
            if (on)
                site.answering(false);
            on = false;
        }
        ~Answering() { end(); }
    } answering(site);
    // A HEAD request is recognised by its method text; its header still carries the body's length,
    // but no body is sent.
    const bool head = request->raw.compare(0, 5, "HEAD ") == 0;

    // A false waitMs ends the connection without an answer.
    if (!site.waitMs(reply.latencyMs + reply.fault.headerDelayMs))
        return false;
    // A client may be done with a reply at its header (a refusal, a redirect, a wait
    // asked for): then the count ends before the header goes out.
    if (head || reply.status != 200 || reply.body.empty())
        answering.end();
    // Errors of this write are checked together with the body delay below.
    asio::write(stream, asio::buffer(headerBlock(reply, reply.body.size(), persistent)), error);
    if (error || !site.waitMs(reply.fault.bodyDelayMs))
        return false;
    if (!head) {
        const bool cut = reply.fault.closeEarly || reply.fault.resetEarly;
        // closeEarly and resetEarly send only the first half, so a 1000-byte body sends 500.
        const std::size_t size = cut ? reply.body.size() / 2 : reply.body.size();
        if (reply.fault.trickleMs > 0) {
            // A trickleBytes of zero still sends one byte per step.
            const std::size_t piece = std::max<std::size_t>(1, reply.fault.trickleBytes);
            for (std::size_t at = 0; at < size && !error; at += piece) {
                if (at > 0 && !site.waitMs(reply.fault.trickleMs))
                    return false;
                // The mark ends just before the last piece goes out, so it is over by the time the
                // client can have the whole body.
                if (at + piece >= size)
                    answering.end();
                asio::write(stream, asio::buffer(reply.body.data() + at, std::min(piece, size - at)), error);
            }
        } else {
            // All but the last 4096 bytes go first, then the mark ends, then the tail: 10000 bytes
            // go as 5904 and 4096, while a body of 4096 or less goes in one write after the mark.
            const std::size_t last = std::min<std::size_t>(size, 4096);
            asio::write(stream, asio::buffer(reply.body.data(), size - last), error);
            answering.end();
            if (!error)
                asio::write(stream, asio::buffer(reply.body.data() + size - last, last), error);
        }
        if (!error && reply.fault.resetEarly) {
            socket.set_option(asio::socket_base::linger(true, 0), error); // close sends RST
            // Unregistered before the close, while the native handle still refers to this socket.
            guard.unregister();
            socket.close(error);
            return false;
        }
        if (error || reply.fault.closeEarly)
            return false;
    }
    if (persistent)
        return true;
    if (reply.fault.keepOpen) {
        // Hold the connection until the client lets go (or the site stops).
        char sink[1024];
        // Reads and discards until an error, such as the client's close, ends the loop.
        while (!error)
            stream.read_some(asio::buffer(sink), error);
        return false;
    }
    // Half-close first so the client sees the end of the body before the socket goes;
    // under TLS the closing message says the body ended here and was not cut.
    guard.unregister();
    if constexpr (tls)
        stream.shutdown(error);
    // Only the send side is closed here; the guard's destructor finishes the socket.
    socket.shutdown(tcp::socket::shutdown_send, error);
    return false;
}

template <typename Stream> void serveOn(Stream& stream, tcp::socket& socket, SocketGuard& guard, SiteHandler& site)
{
    // Serves requests in turn until one of them ends the connection.
    while (serveOne(stream, socket, guard, site)) {
    }
}

} // namespace

void serveConnection(tcp::socket socket, SiteHandler& site, asio::ssl::context* tls)
{
    // Registered first, so the socket counts as open during the handshake as well.
    SocketGuard guard(socket, site);
    boost::system::error_code error;
    // Disables Nagle's delay so small header and trickle writes go out at once; a failure here is
    // ignored.
    socket.set_option(tcp::no_delay(true), error);
    if (!tls)
        return serveOn(socket, socket, guard, site);
    TlsStream stream(socket, *tls);
    stream.handshake(asio::ssl::stream_base::server, error);
    // A failed handshake ends the connection before any request is read.
    if (error)
        return;
    // Tells the site whether the client resumed an earlier TLS session.
    site.handshaken(SSL_session_reused(stream.native_handle()) == 1);
    serveOn(stream, socket, guard, site);
}

} // namespace sample_site
