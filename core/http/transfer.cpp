#include "core/http/transfer.h"

#include "core/http/answer_head.h"
#include "core/http/errors.h"
#include "core/http/proxy.h"
#include "core/runtime/runtime.h"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/x509_vfy.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

namespace brevane::http {

namespace asio = boost::asio;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

namespace {

// Below libcurl's own limit (300 KiB), so that a header section without end fails here,
// as over its cap.
constexpr std::size_t kHeaderLimit = 256u << 10;
// The body of a redirect or a refusal is read (up to this) only to keep the connection.
constexpr std::size_t kDrainLimit = 64u << 10;
// What framing (chunk-size lines, extensions, trailers) may add to a body on the wire.
constexpr std::uint64_t kFramingAllowance = 1u << 20;
constexpr long kMaxPerHost = 6;
constexpr long kMaxInAll = 16;
// How often running transfers are checked for a stop or a time-out.
constexpr int kTickMs = 50;
constexpr int kIdleTickMs = 1000;

class CurlCategory : public boost::system::error_category {
public:
    const char* name() const noexcept override { return "curl"; }
    std::string message(int value) const override { return curl_easy_strerror(static_cast<CURLcode>(value)); }
};

error_code curlError(CURLcode code)
{
    static const CurlCategory category;
    return {static_cast<int>(code), category};
}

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

class TransferImpl;

// The one libcurl multi handle and the thread that drives it.
class Engine {
public:
    Engine();
    void submit(std::shared_ptr<TransferImpl> transfer);
    void wake() { curl_multi_wakeup(multi_); }

private:
    void loop();

    CURLM* multi_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<TransferImpl>> incoming_;
    std::vector<std::shared_ptr<TransferImpl>> running_; // the engine's thread only
};

Engine& engine()
{
    return runtime::Runtime::get().shared<Engine>();
}

class TransferImpl : public Transfer, public std::enable_shared_from_this<TransferImpl> {
public:
    TransferImpl(const Url& url, Request request, TransferEvents events)
        : url_(url), request_(std::move(request)), events_(std::move(events)),
          openDeadline_(Clock::now() + request_.openTimeout)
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

private:
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self)
    {
        return static_cast<TransferImpl*>(self)->headerLine(std::string_view(data, size * count));
    }
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self)
    {
        return static_cast<TransferImpl*>(self)->bodyBytes(data, size * count);
    }
    static curl_socket_t onOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int onPrereq(void* self, char* primaryIp, char*, int, int);
    static int onDebug(CURL*, curl_infotype type, char*, std::size_t size, void* self)
    {
        if (type == CURLINFO_DATA_IN)
            static_cast<TransferImpl*>(self)->wireIn_ += size;
        return 0;
    }
    bool overWireCap() const;

    std::size_t headerLine(std::string_view line);
    bool judgeHeader();
    std::size_t bodyBytes(const char* data, std::size_t size);
    bool allowed(const std::optional<asio::ip::address>& address);
    void resolveForProxy();
    bool setUp();
    std::size_t fail(error_code error)
    {
        if (!failure_)
            failure_ = error;
        return 0; // short: libcurl stops the transfer
    }
    bool refuse(error_code error)
    {
        fail(error);
        return false;
    }
    error_code translate(CURLcode code) const;
    void release(CURLM* multi);
    void end(error_code error);

    Url url_;
    Request request_;
    TransferEvents events_;
    Clock::time_point openDeadline_;
    std::atomic<bool> cancelled_{false};
    int redirects_ = 0;
    bool ended_ = false;

    // Through a proxy: the host's checked address, looked up here.
    ProxyChoice proxy_;
    bool resolved_ = false;
    std::optional<asio::ip::address> target_;
    error_code resolveError_;

    // Of the current hop.
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    curl_slist* connectTo_ = nullptr;
    Clock::time_point lastActivity_;
    Clock::time_point bodyDeadline_ = Clock::time_point::max();
    std::size_t headerBytes_ = 0;
    int status_ = 0;
    std::string block_;
    std::string location_;
    std::string retryAfter_;
    bool accepted_ = false;
    bool draining_ = false; // a redirect or a refusal: its body is read and dropped
    std::size_t drained_ = 0;
    std::optional<Url> next_;
    error_code refusal_;
    error_code failure_;
    std::uint64_t received_ = 0;
    int refusedAddresses_ = 0;
    int openedSockets_ = 0;
    std::uint64_t wireIn_ = 0; // bytes of the answer as received, framing included
};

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

// libcurl passes on only the body: a chunk-size line or an extension without end would be
// read (and dropped) for ever. The bytes of the answer as they came are capped too.
bool TransferImpl::overWireCap() const
{
    if (!draining_ && request_.bodyLimit == 0)
        return false;
    const std::uint64_t body = draining_ ? kDrainLimit : request_.bodyLimit;
    return wireIn_ > body + kHeaderLimit + kFramingAllowance;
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

std::size_t TransferImpl::headerLine(std::string_view line)
{
    lastActivity_ = Clock::now();
    headerBytes_ += line.size();
    if (headerBytes_ > kHeaderLimit)
        return fail(ClientError::TooLarge);
    if (line.rfind("HTTP/", 0) == 0) {
        // A status line starts each answer, an interim one's too.
        status_ = statusOf(line);
        block_.assign(line);
        location_.clear();
        retryAfter_.clear();
        return line.size();
    }
    if (line == "\r\n" || line == "\n") {
        if (status_ / 100 == 1 || accepted_ || draining_)
            return line.size(); // an interim answer, or the trailer's end
        return judgeHeader() ? line.size() : 0;
    }
    if (accepted_ || draining_)
        return line.size(); // a trailer field
    block_.append(line);
    if (auto location = fieldValue(line, "location"))
        location_ = std::move(*location);
    else if (auto retryAfter = fieldValue(line, "retry-after"))
        retryAfter_ = std::move(*retryAfter);
    return line.size();
}

bool TransferImpl::judgeHeader()
{
    if (status_ == 301 || status_ == 302) {
        if (++redirects_ > kMaxRedirects)
            return refuse(ClientError::TooManyRedirects);
        auto location = redirectTarget(url_, location_, request_.sameHostRedirects);
        if (!location)
            return refuse(location.error());
        next_ = std::move(*location);
        draining_ = true;
        return true;
    }
    if (status_ != 200) {
        // "000" is no error code of the status category: it would read as success.
        refusal_ = status_ == 0 ? make_error_code(ClientError::BadResponse) : statusError(status_);
        draining_ = true;
        return true;
    }
    accepted_ = true;
    curl_off_t announced = -1;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    std::optional<std::uint64_t> length;
    if (announced >= 0)
        length = static_cast<std::uint64_t>(announced);
    if (request_.bodyLimit > 0 && length && *length > request_.bodyLimit)
        return refuse(ClientError::TooLarge); // refused before a byte of it is read
    if (request_.bodyTimeout.count() > 0)
        bodyDeadline_ = Clock::now() + request_.bodyTimeout;
    if (events_.head)
        if (const error_code error = events_.head(block_ + "\r\n", length))
            return refuse(error);
    return true;
}

std::size_t TransferImpl::bodyBytes(const char* data, std::size_t size)
{
    lastActivity_ = Clock::now();
    if (draining_) {
        drained_ += size;
        return drained_ > kDrainLimit ? 0 : size;
    }
    if (!accepted_)
        return fail(ClientError::BadResponse);
    received_ += size;
    if (request_.bodyLimit > 0 && received_ > request_.bodyLimit)
        return fail(ClientError::TooLarge);
    if (events_.body)
        if (const error_code error = events_.body(data, size))
            return fail(error);
    return size;
}

void TransferImpl::sweep(CURLM* multi, Clock::time_point now)
{
    error_code error;
    if (cancelled_)
        error = ClientError::Cancelled;
    else if (!accepted_ && !draining_ && now >= openDeadline_)
        error = asio::error::timed_out;
    else if ((accepted_ || draining_) && (now - lastActivity_ >= request_.readTimeout || now >= bodyDeadline_))
        error = asio::error::timed_out;
    else if ((accepted_ || draining_) && overWireCap())
        error = ClientError::TooLarge;
    if (!error)
        return;
    release(multi);
    end(error);
}

void TransferImpl::finishHop(CURLM* multi, CURLcode code)
{
    const error_code translated = translate(code);
    release(multi);
    if (failure_)
        return end(failure_);
    if (draining_) {
        if (!next_)
            return end(refusal_);
        url_ = std::move(*next_);
        next_.reset();
        begin(multi); // still among the running when it goes on; else it ended or waits for a look-up
        return;
    }
    if (code != CURLE_OK)
        return end(translated);
    end(accepted_ ? error_code() : make_error_code(ClientError::BadResponse));
}

error_code TransferImpl::translate(CURLcode code) const
{
    long number = 0;
    switch (code) {
    case CURLE_OK:
        return {};
    case CURLE_OPERATION_TIMEDOUT:
        return asio::error::timed_out;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return asio::error::host_not_found;
    case CURLE_COULDNT_CONNECT:
        if (refusedAddresses_ > 0 && openedSockets_ == 0)
            return ClientError::RefusedHost;
        return asio::error::connection_refused;
    case CURLE_ABORTED_BY_CALLBACK:
        return ClientError::Cancelled;
    case CURLE_PEER_FAILED_VERIFICATION:
        if (easy_)
            curl_easy_getinfo(easy_, CURLINFO_SSL_VERIFYRESULT, &number);
        if (number != X509_V_OK && number != X509_V_ERR_UNSPECIFIED)
            return certificateError(static_cast<int>(number));
        // A trusted chain that still fails was made for another host.
        {
            error_code notNumeric;
            asio::ip::make_address(url_.host, notNumeric);
            return certificateError(notNumeric ? X509_V_ERR_HOSTNAME_MISMATCH : X509_V_ERR_IP_ADDRESS_MISMATCH);
        }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
        return ClientError::TlsFailed;
    case CURLE_PROXY:
        return ClientError::ProxyRefused;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        if (proxy_ && easy_) {
            curl_easy_getinfo(easy_, CURLINFO_HTTP_CONNECTCODE, &number);
            if (number >= 300)
                return ClientError::ProxyRefused;
        }
        return asio::error::connection_reset;
    case CURLE_PARTIAL_FILE:
        return ClientError::ShortBody;
    case CURLE_GOT_NOTHING:
        return asio::error::eof;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ClientError::BadResponse;
    case CURLE_URL_MALFORMAT:
        return ClientError::BadAddress;
    default:
        return curlError(code);
    }
}

void TransferImpl::release(CURLM* multi)
{
    if (easy_) {
        if (multi)
            curl_multi_remove_handle(multi, easy_);
        curl_easy_cleanup(easy_);
        easy_ = nullptr;
    }
    curl_slist_free_all(headers_);
    curl_slist_free_all(connectTo_);
    headers_ = connectTo_ = nullptr;
}

void TransferImpl::end(error_code error)
{
    if (ended_)
        return;
    ended_ = true;
    const bool proxysFault = error == ClientError::ProxyRefused || error == ClientError::ProxyUnsupported;
    TransferEnd result{error, proxysFault ? proxy_.host : url_.host, retryAfter_, accepted_};
    auto handler = std::move(events_.end);
    events_ = {};
    if (handler)
        handler(result);
}

Engine::Engine()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxPerHost);
    curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxInAll);
    curl_multi_setopt(multi_, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
    runtime::Runtime::get().startService([this] { loop(); });
}

void Engine::submit(std::shared_ptr<TransferImpl> transfer)
{
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    wake();
}

void Engine::loop()
{
    std::vector<std::shared_ptr<TransferImpl>> arrived;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            arrived.swap(incoming_);
        }
        for (auto& transfer : arrived)
            if (transfer->begin(multi_))
                running_.push_back(std::move(transfer));
        arrived.clear();
        int active = 0;
        curl_multi_perform(multi_, &active);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            void* owner = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            const CURLcode code = message->data.result;
            static_cast<TransferImpl*>(owner)->finishHop(multi_, code); // may start its next hop
        }
        const auto now = Clock::now();
        for (auto& transfer : running_)
            if (transfer->running())
                transfer->sweep(multi_, now);
        running_.erase(
            std::remove_if(running_.begin(), running_.end(), [](const auto& transfer) { return !transfer->running(); }),
            running_.end());
        curl_multi_poll(multi_, nullptr, 0, running_.empty() ? kIdleTickMs : kTickMs, nullptr);
    }
}

} // namespace

std::shared_ptr<Transfer> Transfer::start(const Url& url, Request request, TransferEvents events)
{
    auto transfer = std::make_shared<TransferImpl>(url, std::move(request), std::move(events));
    engine().submit(transfer);
    return transfer;
}

} // namespace brevane::http
