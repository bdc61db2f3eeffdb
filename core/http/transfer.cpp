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
// The body of a redirect or a refusal is read (up to this) only to keep the connection.
constexpr std::size_t kDrainLimit = 64u << 10;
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
    // Another method follows 301 and 302 only: 303 would change it and 307/308 send its
    // content again, which none of ours needs.
    if (status_ == 301 || status_ == 302 || (isRedirect(status_) && request_.method == "GET")) {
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

} // namespace detail

std::shared_ptr<Transfer> Transfer::start(const Url& url, Request request, TransferEvents events)
{
    auto transfer = std::make_shared<detail::TransferImpl>(url, std::move(request), std::move(events));
    detail::engine().submit(transfer);
    return transfer;
}

} // namespace brevane::http
