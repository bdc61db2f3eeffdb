// A transfer's hop set up: the proxy's look-up, the easy handle's options, the address rule's callbacks.
#include "core/http/transfer_impl.h"

#include "core/http/errors.h"
#include "core/http/proxy.h"
#include "core/runtime/runtime.h"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

} // namespace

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

// Asked before every request, also on a connection kept from an earlier one.
int TransferImpl::onPrereq(void* self, char* primaryIp, char*, int, int)
{
    auto* transfer = static_cast<TransferImpl*>(self);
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
        if (proxy_ && request_.allowAddress) {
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
    if (!setUp()) {
        end(ClientError::BadAddress);
        return false;
    }
    curl_multi_add_handle(multi, easy_);
    return true;
}

// The proxy connects, but where to is still ours to judge: the host is looked up here,
// every address must pass, and the proxy is given the address.
void TransferImpl::resolveForProxy()
{
    runtime::Runtime::get().post([self = shared_from_this()] {
        asio::io_context io;
        asio::ip::tcp::resolver resolver(io);
        error_code error;
        const auto results = resolver.resolve(self->url_.host, std::to_string(self->url_.effectivePort()), error);
        self->target_.reset();
        if (error)
            self->resolveError_ = asio::error::host_not_found;
        for (const auto& entry : results) {
            if (!self->request_.allowAddress(entry.endpoint().address())) {
                self->resolveError_ = ClientError::RefusedHost;
                break;
            }
            // One address goes to the proxy: IPv4 when there is one, which every proxy reaches.
            if (!self->target_ || (self->target_->is_v6() && entry.endpoint().address().is_v4()))
                self->target_ = entry.endpoint().address();
        }
        if (!self->resolveError_ && !self->target_)
            self->resolveError_ = asio::error::host_not_found;
        self->resolved_ = true;
        engine().submit(self);
    });
}

bool TransferImpl::setUp()
{
    const auto now = Clock::now();
    lastActivity_ = now;
    bodyDeadline_ = Clock::time_point::max();
    headerBytes_ = 0;
    status_ = 0;
    block_.clear();
    accepted_ = draining_ = false;
    drained_ = 0;
    received_ = 0;
    next_.reset();
    refusal_.clear();
    refusedAddresses_ = openedSockets_ = 0;

    easy_ = curl_easy_init();
    if (!easy_)
        return false;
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
            curl_easy_setopt(easy_, CURLOPT_CONNECT_TO, connectTo_);
        }
    }
    curl_easy_setopt(easy_, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L); // ours to judge, hop by hop
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    // Over TLS a second request waits to learn whether the first connection speaks HTTP/2.
    curl_easy_setopt(easy_, CURLOPT_PIPEWAIT, url_.scheme == "https" ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, 64L * 1024);
    curl_easy_setopt(easy_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // libcurl does not read these by itself; OpenSSL's own users expect them honoured.
    for (const auto& [name, option, proxyOption] : {std::tuple{"SSL_CERT_FILE", CURLOPT_CAINFO, CURLOPT_PROXY_CAINFO},
                                                    std::tuple{"SSL_CERT_DIR", CURLOPT_CAPATH, CURLOPT_PROXY_CAPATH}}) {
        const std::string value = environment(name);
        if (!value.empty()) {
            curl_easy_setopt(easy_, option, value.c_str());
            curl_easy_setopt(easy_, proxyOption, value.c_str());
        }
    }
    if (!request_.userAgent.empty())
        curl_easy_setopt(easy_, CURLOPT_USERAGENT, request_.userAgent.c_str());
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
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.content.size()));
        curl_easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, request_.content.c_str());
        headers_ = curl_slist_append(headers_, request_.contentType.empty()
                                                   ? "Content-Type:"
                                                   : ("Content-Type: " + request_.contentType).c_str());
    }
    if (request_.method != "GET" && request_.method != "POST")
        curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
    else if (request_.method == "GET" && !request_.content.empty())
        curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, "GET");
    if (headers_)
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &TransferImpl::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &TransferImpl::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_PROXY, proxy_.address.c_str()); // "": the environment is read here, not there
    if (proxy_) {
        curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    } else if (request_.allowAddress) {
        curl_easy_setopt(easy_, CURLOPT_OPENSOCKETFUNCTION, &TransferImpl::onOpenSocket);
        curl_easy_setopt(easy_, CURLOPT_OPENSOCKETDATA, this);
    }
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &TransferImpl::onPrereq);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
    // The answer's bytes as they arrive, before the chunked framing is taken off.
    wireIn_ = 0;
    curl_easy_setopt(easy_, CURLOPT_DEBUGFUNCTION, &TransferImpl::onDebug);
    curl_easy_setopt(easy_, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy_, CURLOPT_VERBOSE, 1L);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(openDeadline_ - now).count();
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<long long>(1, left)));
    return true;
}

} // namespace brevane::http::detail
