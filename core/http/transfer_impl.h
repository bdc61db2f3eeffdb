// One request and its hops on the engine, behind Transfer (core/http only).
#pragma once

#include "core/http/proxy.h"
#include "core/http/request.h"
#include "core/http/transfer.h"
#include "core/http/transfer_engine.h"
#include "core/http/url.h"

#include <boost/asio/ip/address.hpp>
#include <boost/system/error_code.hpp>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brevane::http::detail {

using Clock = std::chrono::steady_clock;

class TransferImpl : public Transfer, public std::enable_shared_from_this<TransferImpl> {
public:
    TransferImpl(const Url& url, Request request, TransferEvents events)
        : url_(url), request_(std::move(request)), events_(std::move(events))
    {
    }
    ~TransferImpl() override { release(nullptr); }

    void cancel() override
    {
        cancelled_ = true;
        engine().wake();
    }

    // On the engine's thread: starts the current hop; false when the transfer is not
    // running on the engine now (it ended, or its host is being looked up).
    bool begin(CURLM* multi);
    void finishHop(CURLM* multi, CURLcode code);
    void sweep(CURLM* multi, Clock::time_point now);
    bool running() const { return easy_ != nullptr; }
    // Ends a transfer the engine cannot run.
    void abandon(boost::system::error_code error) { end(error); }

private:
    // Setting up a hop and judging its addresses (transfer_setup.cpp).
    static curl_socket_t onOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int onPrereq(void* self, char* primaryIp, char* localIp, int primaryPort, int localPort);
    static int onSocketOptions(void* self, curl_socket_t socket, curlsocktype purpose);
    static int onResolverStart(void*, void*, void* self);
    // The first hop has a connection, or is making one: the open time-out (of every hop
    // from here) runs from now, not while the transfer waited for one of the engine's 16.
    void startOpenClock()
    {
        if (openDeadline_ == Clock::time_point::max())
            openDeadline_ = Clock::now() + request_.openTimeout;
    }
    bool allowed(const std::optional<boost::asio::ip::address>& address);
    bool judgeProxyTarget();
    void resolveForProxy();
    boost::system::error_code setUp();

    // What comes back, the end of a hop and of the transfer (transfer.cpp).
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self)
    {
        return static_cast<TransferImpl*>(self)->headerLine(std::string_view(data, size * count));
    }
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self)
    {
        return static_cast<TransferImpl*>(self)->bodyBytes(data, size * count);
    }
    static int onDebug(CURL*, curl_infotype type, char*, std::size_t size, void* self)
    {
        if (type == CURLINFO_DATA_IN)
            static_cast<TransferImpl*>(self)->wireIn_ += size;
        return 0;
    }
    bool overWireCap() const;

    std::size_t headerLine(std::string_view line);
    bool judgeHeader();
    bool sameLength(std::string_view value);
    void startDrain();
    void endDrain(CURLM* multi);
    void startSpeedCheck();
    bool tooSlow(Clock::time_point now);
    std::size_t bodyBytes(const char* data, std::size_t size);
    std::size_t fail(boost::system::error_code error)
    {
        if (!failure_)
            failure_ = error;
        return 0; // short: libcurl stops the transfer
    }
    bool refuse(boost::system::error_code error)
    {
        fail(error);
        return false;
    }
    boost::system::error_code translate(CURLcode code) const;
    void release(CURLM* multi);
    void end(boost::system::error_code error);

    Url url_;
    Request request_;
    TransferEvents events_;
    Clock::time_point openDeadline_ = Clock::time_point::max(); // once started
    std::atomic<bool> cancelled_{false};
    int redirects_ = 0;
    bool ended_ = false;

    // Through a proxy: the host's checked address, looked up here for a proxy that takes
    // only addresses (socks5); empty when the proxy is handed the host as it is.
    ProxyChoice proxy_;
    bool resolved_ = false;
    std::optional<boost::asio::ip::address> target_;
    boost::system::error_code resolveError_;

    // Of the current hop.
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    curl_slist* connectTo_ = nullptr;
    Clock::time_point lastActivity_;
    Clock::time_point bodyDeadline_ = Clock::time_point::max();
    Clock::time_point drainDeadline_ = Clock::time_point::max();
    Clock::time_point speedSince_; // the low-speed check's span began
    std::uint64_t speedFrom_ = 0;  // wireIn_ then
    std::string contentLength_;    // the answer's Content-Length, as first given
    bool chunked_ = false;         // the answer names a Transfer-Encoding
    // The connection offered for this hop held bytes nobody asked for: the hop goes again
    // on a connection of its own.
    bool unreadBytes_ = false;
    bool freshConnection_ = false;
    std::size_t headerBytes_ = 0;
    int status_ = 0;
    std::string block_;
    std::string location_;
    std::string retryAfter_;
    bool accepted_ = false;
    bool draining_ = false; // a redirect or a refusal: its body is read and dropped
    std::size_t drained_ = 0;
    std::optional<Url> next_;
    boost::system::error_code refusal_;
    boost::system::error_code failure_;
    std::uint64_t received_ = 0;
    int refusedAddresses_ = 0;
    int openedSockets_ = 0;
    std::uint64_t wireIn_ = 0; // bytes of the answer as received, framing included
    std::string peer_;         // of the hop that ended last
};

// A connection that answered over HTTP/1 carries nothing between answers: bytes waiting
// on it belong to no request of ours (a stray answer, the rest of an answer longer than
// it said), and the next request sent there would take them for its answer. Such a
// connection is shut, so that libcurl drops it. On the engine's thread only.
// When a hop has ended, before its handle goes: its connection, if kept, is noted.
void noteKeptConnection(CURL* easy);
// The connection with this local end is a noted one with bytes waiting: it is shut.
bool shutIfUnread(const char* localIp, int localPort);
// A new socket: a connection of that number noted before is gone.
void forgetConnection(curl_socket_t socket);

} // namespace brevane::http::detail
