// A transfer's hop set up: the proxy's look-up, the easy handle's options, the address rule's callbacks.
#include "core/http/transfer_impl.h"

#include "core/http/errors.h"
#include "core/http/name_lookup.h"
#include "core/http/proxy.h"
#include "core/runtime/runtime.h"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string_view>
#include <tuple>

namespace brevane::http::detail {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

std::string addressText(const Url& url)
{
    return url.scheme + "://" + url.hostHeader() + url.target();
}

std::string literal(const asio::ip::address& address)
{
    return address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
}

std::optional<asio::ip::address> addressOf(const sockaddr* address)
{
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return asio::ip::address_v4(ntohl(v4->sin_addr.s_addr));
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        asio::ip::address_v6::bytes_type bytes;
        std::copy(std::begin(v6->sin6_addr.s6_addr), std::end(v6->sin6_addr.s6_addr), bytes.begin());
        return asio::ip::address_v6(bytes);
    }
    return std::nullopt;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Never destroyed: the engine's thread goes on while the process exits.
std::set<curl_socket_t>& keptHttpOne()
{
    static auto* const sockets = new std::set<curl_socket_t>;
    return *sockets;
}

bool bytesWaiting(curl_socket_t socket)
{
    char byte;
    return ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

} // namespace

// Only noted here, never looked into: by the time a hop's end is read the multi handle may
// have given its connection to the next transfer, whose answer is then what is waiting.
// It is looked into when a request is about to go out on it (onPrereq), while it is ours.
void noteKeptConnection(CURL* easy)
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    long version = 0;
    if (curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD)
        return;
    curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version);
    if (version != CURL_HTTP_VERSION_1_0 && version != CURL_HTTP_VERSION_1_1)
        keptHttpOne().erase(socket); // HTTP/2 frames may come at any time
    else
        keptHttpOne().insert(socket);
}

namespace {

// Whatever connection it was opened for: curl calls it with no transfer of ours behind it.
// A closed socket's number goes back to the system, so it leaves the kept set first.
int closeSocket(void*, curl_socket_t socket)
{
    keptHttpOne().erase(socket);
    return ::close(socket);
}

} // namespace

bool shutIfUnread(const char* localIp, int localPort)
{
    error_code unreadable;
    const auto local = asio::ip::make_address(localIp ? localIp : "", unreadable);
    if (unreadable)
        return false;
    auto& kept = keptHttpOne();
    for (auto it = kept.begin(); it != kept.end();) {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (::getsockname(*it, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            it = kept.erase(it); // closed since
            continue;
        }
        const auto* asSockaddr = reinterpret_cast<const sockaddr*>(&address);
        const int port = asSockaddr->sa_family == AF_INET
                             ? ntohs(reinterpret_cast<const sockaddr_in*>(asSockaddr)->sin_port)
                             : ntohs(reinterpret_cast<const sockaddr_in6*>(asSockaddr)->sin6_port);
        if (port != localPort || addressOf(asSockaddr) != local) {
            ++it;
            continue;
        }
        const curl_socket_t socket = *it;
        kept.erase(it);
        if (!bytesWaiting(socket))
            return false;
        ::shutdown(socket, SHUT_RDWR);
        return true;
    }
    return false;
}

void forgetConnection(curl_socket_t socket)
{
    keptHttpOne().erase(socket);
}

curl_socket_t TransferImpl::onOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address)
{
    auto* transfer = static_cast<TransferImpl*>(self);
    if (purpose == CURLSOCKTYPE_IPCXN && !transfer->allowed(addressOf(&address->addr))) {
        ++transfer->refusedAddresses_;
        return CURL_SOCKET_BAD; // libcurl tries the host's next address
    }
    ++transfer->openedSockets_;
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

int TransferImpl::onSocketOptions(void* self, curl_socket_t socket, curlsocktype)
{
    forgetConnection(socket);
    static_cast<TransferImpl*>(self)->startOpenClock();
    return CURL_SOCKOPT_OK;
}

int TransferImpl::onResolverStart(void*, void*, void* self)
{
    static_cast<TransferImpl*>(self)->startOpenClock();
    return 0;
}

// Asked before every request, also on a connection kept from an earlier one.
int TransferImpl::onPrereq(void* self, char* primaryIp, char* localIp, int, int localPort)
{
    auto* transfer = static_cast<TransferImpl*>(self);
    transfer->startOpenClock();
    if (shutIfUnread(localIp, localPort)) {
        transfer->unreadBytes_ = true; // the hop goes again, on a new connection
        return CURL_PREREQFUNC_ABORT;
    }
    if (transfer->proxy_ || !transfer->request_.allowAddress)
        return CURL_PREREQFUNC_OK; // judged before: the proxy's address is the user's choice
    boost::system::error_code unreadable;
    const auto address = asio::ip::make_address(primaryIp, unreadable);
    if (unreadable || !transfer->allowed(address)) {
        transfer->fail(ClientError::RefusedHost);
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

bool TransferImpl::allowed(const std::optional<asio::ip::address>& address)
{
    return !request_.allowAddress || (address && request_.allowAddress(*address));
}

bool TransferImpl::begin(CURLM* multi)
{
    if (cancelled_) {
        end(ClientError::Cancelled);
        return false;
    }
    if (url_.scheme != "http" && url_.scheme != "https") {
        // "file" must never be read, and nothing else is spoken here.
        end(asio::error::operation_not_supported);
        return false;
    }
    if (!resolved_) {
        proxy_ = proxyFor(url_);
        if (proxy_.unsupported) {
            end(ClientError::ProxyUnsupported);
            return false;
        }
        target_.reset();
        if (proxy_ && request_.allowAddress && !judgeProxyTarget()) {
            resolveForProxy();
            return false;
        }
    }
    resolved_ = false; // a redirect's host is looked up anew
    if (resolveError_) {
        end(resolveError_);
        return false;
    }
    if (Clock::now() >= openDeadline_) {
        end(asio::error::timed_out);
        return false;
    }
    if (const error_code error = setUp()) {
        release(nullptr);
        end(error);
        return false;
    }
    if (const CURLMcode code = curl_multi_add_handle(multi, easy_); code != CURLM_OK) {
        release(nullptr);
        end(make_error_code(boost::system::errc::not_enough_memory));
        return false;
    }
    return true;
}

// The proxy connects, but where to is still ours to judge, as far as can be done here:
// a literal address must pass. A name behind a proxy that resolves names (socks5h,
// socks4a) is never looked up here: true, judged. Otherwise false: the name is looked up.
bool TransferImpl::judgeProxyTarget()
{
    error_code notLiteral;
    const auto literalAddress = asio::ip::make_address(url_.host, notLiteral);
    if (!notLiteral) {
        if (!request_.allowAddress(literalAddress))
            resolveError_ = ClientError::RefusedHost;
        return true;
    }
    return proxy_.noLocalLookup;
}

// A name this machine resolves to an address the rule refuses is refused; one it cannot
// resolve is the proxy's to find, when the proxy takes names. A socks5 proxy takes only
// addresses: every one must pass, and it is given one.
void TransferImpl::resolveForProxy()
{
    runtime::Runtime::get().post([self = shared_from_this()] {
        const auto addresses = lookUpName(self->url_.host);
        for (const auto& address : addresses) {
            if (!self->request_.allowAddress(address)) {
                self->resolveError_ = ClientError::RefusedHost;
                break;
            }
            // One address goes to the proxy: IPv4 when there is one, which every proxy reaches.
            if (!self->proxy_.resolvesNames && (!self->target_ || (self->target_->is_v6() && address.is_v4())))
                self->target_ = address;
        }
        if (!self->resolveError_ && !self->proxy_.resolvesNames && !self->target_)
            self->resolveError_ = asio::error::host_not_found;
        self->resolved_ = true;
        engine().submit(self);
    });
}

error_code TransferImpl::setUp()
{
    const auto now = Clock::now();
    lastActivity_ = now;
    bodyDeadline_ = drainDeadline_ = Clock::time_point::max();
    headerBytes_ = 0;
    status_ = 0;
    block_.clear();
    contentLength_.clear();
    accepted_ = draining_ = false;
    drained_ = 0;
    received_ = 0;
    next_.reset();
    refusal_.clear();
    refusedAddresses_ = openedSockets_ = 0;
    unreadBytes_ = false;

    easy_ = curl_easy_init();
    if (!easy_)
        return make_error_code(boost::system::errc::not_enough_memory);
    // Every option that keeps the transfer within our rules must hold: one that does not
    // fails the hop rather than let it run without it.
    CURLcode failed = CURLE_OK;
    const auto set = [this, &failed](CURLoption option, auto value) {
        if (failed == CURLE_OK)
            failed = curl_easy_setopt(easy_, option, value);
    };
    std::string address = addressText(url_);
    if (proxy_ && target_) {
        const std::string port = std::to_string(url_.effectivePort());
        if (url_.scheme == "http") {
            // The proxy is asked for the address; the site still hears its name.
            address = "http://" + literal(*target_) + ":" + port + url_.target();
            headers_ = curl_slist_append(headers_, ("Host: " + url_.hostHeader()).c_str());
        } else {
            const std::string host = url_.host.find(':') != std::string::npos ? "[" + url_.host + "]" : url_.host;
            connectTo_ =
                curl_slist_append(connectTo_, (host + ":" + port + ":" + literal(*target_) + ":" + port).c_str());
            set(CURLOPT_CONNECT_TO, connectTo_);
        }
    }
    set(CURLOPT_URL, address.c_str());
    set(CURLOPT_PRIVATE, this);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L); // ours to judge, hop by hop
    set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // Niceties: without them the transfer is slower, not less safe.
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    // Over TLS a second request waits to learn whether the first connection speaks HTTP/2.
    curl_easy_setopt(easy_, CURLOPT_PIPEWAIT, url_.scheme == "https" ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, 64L * 1024);
    // libcurl does not read these by itself; OpenSSL's own users expect them honoured.
    for (const auto& [name, option, proxyOption] : {std::tuple{"SSL_CERT_FILE", CURLOPT_CAINFO, CURLOPT_PROXY_CAINFO},
                                                    std::tuple{"SSL_CERT_DIR", CURLOPT_CAPATH, CURLOPT_PROXY_CAPATH}}) {
        const std::string value = environment(name);
        if (!value.empty()) {
            set(option, value.c_str());
            set(proxyOption, value.c_str());
        }
    }
    if (!request_.userAgent.empty())
        set(CURLOPT_USERAGENT, request_.userAgent.c_str());
    if (!request_.connectionType.empty())
        headers_ = curl_slist_append(headers_, ("Connection: " + request_.connectionType).c_str());
    std::string_view extra = request_.additionalHeaders;
    while (!extra.empty()) {
        const auto end = extra.find('\n');
        std::string line(extra.substr(0, end));
        extra = end == std::string_view::npos ? std::string_view() : extra.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (!line.empty())
            headers_ = curl_slist_append(headers_, line.c_str());
    }
    if (!request_.content.empty()) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.content.size()));
        set(CURLOPT_COPYPOSTFIELDS, request_.content.c_str());
        headers_ = curl_slist_append(headers_, request_.contentType.empty()
                                                   ? "Content-Type:"
                                                   : ("Content-Type: " + request_.contentType).c_str());
    }
    if (request_.method != "GET" && request_.method != "POST")
        set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
    else if (request_.method == "GET" && !request_.content.empty())
        set(CURLOPT_CUSTOMREQUEST, "GET");
    if (headers_)
        set(CURLOPT_HTTPHEADER, headers_);
    set(CURLOPT_HEADERFUNCTION, &TransferImpl::onHeader);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, &TransferImpl::onBody);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_PROXY, proxy_.address.c_str()); // "": the environment is read here, not there
    if (proxy_) {
        set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    } else if (request_.allowAddress) {
        set(CURLOPT_OPENSOCKETFUNCTION, &TransferImpl::onOpenSocket);
        set(CURLOPT_OPENSOCKETDATA, this);
    }
    set(CURLOPT_SOCKOPTFUNCTION, &TransferImpl::onSocketOptions);
    set(CURLOPT_SOCKOPTDATA, this);
    set(CURLOPT_CLOSESOCKETFUNCTION, &closeSocket);
    set(CURLOPT_CLOSESOCKETDATA, nullptr);
    set(CURLOPT_RESOLVER_START_FUNCTION, &TransferImpl::onResolverStart);
    set(CURLOPT_RESOLVER_START_DATA, this);
    set(CURLOPT_PREREQFUNCTION, &TransferImpl::onPrereq);
    set(CURLOPT_PREREQDATA, this);
    if (freshConnection_)
        set(CURLOPT_FRESH_CONNECT, 1L);
    freshConnection_ = false;
    // The answer's bytes as they arrive, before the chunked framing is taken off.
    wireIn_ = 0;
    set(CURLOPT_DEBUGFUNCTION, &TransferImpl::onDebug);
    set(CURLOPT_DEBUGDATA, this);
    set(CURLOPT_VERBOSE, 1L);
    // libcurl starts this when the hop leaves its queue for a connection, as we start ours.
    const auto left = openDeadline_ == Clock::time_point::max()
                          ? request_.openTimeout.count()
                          : std::chrono::duration_cast<std::chrono::milliseconds>(openDeadline_ - now).count();
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<long long>(1, left)));
    if (failed != CURLE_OK)
        return translate(failed);
    return {};
}

} // namespace brevane::http::detail
