// What a transfer does with the answer: header lines, body bytes, the end of a hop, sweeps, libcurl's codes.
#include "core/http/transfer.h"

#include "core/http/answer_head.h"
#include "core/http/errors.h"
#include "core/http/transfer_engine.h"
#include "core/http/transfer_impl.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ip/address.hpp>

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <string_view>

namespace brevane::http {

namespace detail {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

// Below libcurl's own limit (300 KiB), so that a header section without end fails here,
// as over its cap.
constexpr std::size_t kHeaderLimit = 256u << 10;
// The body of a redirect or a refusal is read only to keep the connection: past this
// much, or this long, the connection is dropped instead.
constexpr std::size_t kDrainLimit = 16u << 10;
constexpr std::chrono::seconds kDrainTime{5};
// What framing (chunk-size lines, extensions, trailers) may add to a body on the wire.
constexpr std::uint64_t kFramingAllowance = 1u << 20;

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

bool httpOne(CURL* easy)
{
    long version = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version);
    return version == CURL_HTTP_VERSION_1_0 || version == CURL_HTTP_VERSION_1_1;
}

} // namespace

// libcurl passes on only the body: a chunk-size line or an extension without end would be
// read (and dropped) for ever. The bytes of the answer as they came are capped too.
bool TransferImpl::overWireCap() const
{
    if (!draining_ && request_.bodyLimit == 0)
        return false;
    const std::uint64_t body = draining_ ? kDrainLimit : request_.bodyLimit;
    return wireIn_ > body + kHeaderLimit + kFramingAllowance;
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
        contentLength_.clear();
        chunked_ = false;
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
    else if (auto length = fieldValue(line, "content-length"); length && !sameLength(*length))
        return fail(ClientError::BadResponse);
    else if (fieldValue(line, "transfer-encoding"))
        chunked_ = true; // framed: its bytes on the wire outnumber the body's
    return line.size();
}

// Content-Length fields (or a list in one) that differ leave the answer's end unknown, and
// with it where the next answer on the connection starts: no guess is made.
bool TransferImpl::sameLength(std::string_view value)
{
    while (!value.empty()) {
        const auto comma = std::min(value.find(','), value.size());
        std::string_view one = value.substr(0, comma);
        value.remove_prefix(std::min(comma + 1, value.size()));
        while (!one.empty() && (one.front() == ' ' || one.front() == '\t'))
            one.remove_prefix(1);
        while (!one.empty() && (one.back() == ' ' || one.back() == '\t'))
            one.remove_suffix(1);
        if (contentLength_.empty())
            contentLength_ = one;
        else if (one != contentLength_)
            return false;
    }
    return true;
}

bool TransferImpl::judgeHeader()
{
    // Another method follows 301 and 302 only: 303 would change it and 307/308 send its
    // content again, which none of ours needs.
    if (status_ == 301 || status_ == 302 || (isRedirect(status_) && request_.method == "GET")) {
        if (++redirects_ > kMaxRedirects)
            return refuse(ClientError::TooManyRedirects);
        auto location = redirectTarget(url_, location_, request_.sameHostRedirects);
        if (!location)
            return refuse(location.error());
        next_ = std::move(*location);
        startDrain();
        return true;
    }
    if (status_ != 200 && !(status_ == 206 && request_.partialAnswer)) {
        // "000" is no error code of the status category: it would read as success.
        refusal_ = status_ == 0 ? make_error_code(ClientError::BadResponse) : statusError(status_);
        // Through a plain proxy a 407 is the proxy's own answer: its credentials are wanted.
        if (status_ == 407 && proxy_ && url_.scheme == "http")
            refusal_ = ClientError::ProxyRefused;
        startDrain();
        return true;
    }
    accepted_ = true;
    startSpeedCheck();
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

void TransferImpl::startDrain()
{
    draining_ = true;
    drainDeadline_ = Clock::now() + kDrainTime;
    if (request_.bodyTimeout.count() > 0)
        drainDeadline_ = std::min(drainDeadline_, Clock::now() + request_.bodyTimeout);
    startSpeedCheck();
}

void TransferImpl::startSpeedCheck()
{
    speedSince_ = Clock::now();
    speedFrom_ = wireIn_;
}

// Fewer bytes than the low-speed limit asks for over its span: the body is too slow.
bool TransferImpl::tooSlow(Clock::time_point now)
{
    if (request_.lowSpeedLimit == 0 || now - speedSince_ < request_.lowSpeedTime)
        return false;
    const std::uint64_t wanted = static_cast<std::uint64_t>(request_.lowSpeedLimit) *
                                 static_cast<std::uint64_t>(request_.lowSpeedTime.count()) / 1000;
    if (wireIn_ - speedFrom_ < wanted)
        return true;
    speedSince_ = now;
    speedFrom_ = wireIn_;
    return false;
}

void TransferImpl::sweep(CURLM* multi, Clock::time_point now)
{
    error_code error;
    if (cancelled_)
        error = ClientError::Cancelled;
    else if (!accepted_ && !draining_ && now >= openDeadline_)
        error = asio::error::timed_out;
    else if (draining_ && now >= drainDeadline_)
        return endDrain(multi); // the connection goes, the answer stands
    else if ((accepted_ || draining_) && (now - lastActivity_ >= request_.readTimeout || now >= bodyDeadline_))
        error = asio::error::timed_out;
    else if ((accepted_ || draining_) && overWireCap())
        error = ClientError::TooLarge;
    else if ((accepted_ || draining_) && tooSlow(now))
        error = ClientError::TooSlow;
    if (!error)
        return;
    release(multi);
    end(error);
}

// A redirect is followed, a refusal reported; the hop's handle (and with it an unfinished
// connection) is gone.
void TransferImpl::endDrain(CURLM* multi)
{
    release(multi);
    if (!next_)
        return end(refusal_);
    url_ = std::move(*next_);
    next_.reset();
    begin(multi); // still among the running when it goes on; else it ended or waits for a look-up
}

void TransferImpl::finishHop(CURLM* multi, CURLcode code)
{
    const error_code translated = translate(code);
    const char* primary = nullptr;
    if (curl_easy_getinfo(easy_, CURLINFO_PRIMARY_IP, &primary) == CURLE_OK && primary)
        peer_ = primary;
    if (unreadBytes_ && !failure_) {
        // The connection offered held bytes of no request: the same hop, on a new one.
        release(multi);
        freshConnection_ = resolved_ = true;
        begin(multi);
        return;
    }
    if (code == CURLE_OK)
        noteKeptConnection(easy_);
    if (code == CURLE_OK && accepted_ && !failure_ && !chunked_ && wireIn_ > received_ && httpOne(easy_))
        fail(ClientError::BadResponse); // more came than the answer's length: whose is the rest?
    if (draining_ && !failure_)
        return endDrain(multi);
    release(multi);
    if (failure_)
        return end(failure_);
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
    case CURLE_OUT_OF_MEMORY:
        // What libcurl says of a header line over its own cap.
        if (openDeadline_ != Clock::time_point::max() && !accepted_ && !draining_)
            return ClientError::TooLarge;
        return curlError(code);
#if LIBCURL_VERSION_NUM >= 0x080600
    case CURLE_TOO_LARGE:
        return ClientError::TooLarge;
#endif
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
    TransferEnd result{error, proxysFault ? proxy_.host : url_.host, retryAfter_, accepted_, peer_};
    auto handler = std::move(events_.end);
    events_ = {};
    if (handler)
        handler(result);
}

} // namespace detail

std::shared_ptr<Transfer> Transfer::start(const Url& url, Request request, TransferEvents events)
{
    auto transfer = std::make_shared<detail::TransferImpl>(url, std::move(request), std::move(events));
    detail::engine().submit(transfer);
    return transfer;
}

} // namespace brevane::http
