/*
 * Turns transfer failures into boost::system error codes in three categories: the client's own
 * ClientError values, final HTTP statuses and OpenSSL certificate verification results. Each
 * category is one function-local static object, and `error.category() == ...` below matches on
 * that object, so every code for a category must come from its accessor. failureReason turns any
 * code into a few words for the user. failureKind sorts it into a FailureKind group, which the
 * downloader uses to decide whether a cut transfer is resumed.
 */
#include "core/http/errors.h"

#include <boost/asio/error.hpp>

#include <openssl/x509.h>

#include <string>

namespace brevane::http {
namespace {

class ClientCategory : public boost::system::error_category {
public:
    const char* name() const noexcept override { return "brevane.http"; }
    std::string message(int value) const override
    {
        // Every ClientError enumerator has a case; an int outside the enum falls through to the
        // generic text after the switch.
        switch (static_cast<ClientError>(value)) {
        case ClientError::TooManyRedirects:
            return "too many redirects";
        case ClientError::BadRedirect:
            return "redirect without a usable location";
        case ClientError::ShortBody:
            return "body shorter than its content length";
        case ClientError::CannotWrite:
            return "destination cannot be written";
        case ClientError::TooLarge:
            return "over its size cap";
        case ClientError::Cancelled:
            return "stopped";
        case ClientError::BadAddress:
            return "address cannot be read";
        case ClientError::TlsFailed:
            return "no TLS connection";
        case ClientError::InsecureRedirect:
            return "redirect from https to http refused";
        case ClientError::RefusedHost:
            return "refused host address";
        case ClientError::ProxyRefused:
            return "refused by the proxy";
        case ClientError::ProxyUnsupported:
            return "proxy not supported (http, https, socks5, socks5h and socks4a proxies are)";
        case ClientError::BadResponse:
            return "not an HTTP answer";
        case ClientError::Unreadable:
            return "answer cannot be read";
        case ClientError::TooSlow:
            return "too slow (the answer kept stalling)";
        }
        return "http client error";
    }
};

class StatusCategory : public boost::system::error_category {
public:
    const char* name() const noexcept override { return "brevane.http.status"; }
    // The code's value is the status number itself, so statusError(503) reads "HTTP status 503".
    std::string message(int value) const override { return "HTTP status " + std::to_string(value); }
};

class CertificateCategory : public boost::system::error_category {
public:
    const char* name() const noexcept override { return "brevane.http.certificate"; }
    std::string message(int value) const override
    {
        // The value is passed straight to OpenSSL as an X509_V_ERR code, and OpenSSL's wording
        // goes inside the parentheses.
        return std::string("certificate not trusted (") + X509_verify_cert_error_string(value) + ")";
    }
};

} // namespace

const boost::system::error_category& certificateCategory()
{
    // Built once, thread-safely, on the first call; later calls return the same object, which the
    // category comparisons below rely on.
    static const CertificateCategory category;
    return category;
}

boost::system::error_code certificateError(int verifyResult)
{
    return {verifyResult, certificateCategory()};
}

const boost::system::error_category& clientCategory()
{
    static const ClientCategory category;
    return category;
}

boost::system::error_code make_error_code(ClientError e)
{
    return {static_cast<int>(e), clientCategory()};
}

const boost::system::error_category& statusCategory()
{
    static const StatusCategory category;
    return category;
}

boost::system::error_code statusError(int status)
{
    return {status, statusCategory()};
}

std::string failureReason(const boost::system::error_code& error)
{
    namespace asio = boost::asio;
    if (!error)
        return {};
    // Status and certificate codes are handled before any asio comparison. A status code reads as
    // "status 404", which is shorter than its message().
    if (error.category() == statusCategory())
        return "status " + std::to_string(error.value());
    if (error.category() == certificateCategory())
        return error.message();
    // Only these three client errors get wording that differs from message(); the rest, for
    // example TooLarge ("over its size cap"), reuse the category's text.
    if (error.category() == clientCategory()) {
        switch (static_cast<ClientError>(error.value())) {
        case ClientError::ShortBody:
            return "cut short";
        case ClientError::TooManyRedirects:
            return "too many redirects";
        case ClientError::BadRedirect:
            return "redirect without a usable location";
        default:
            return error.message();
        }
    }
    // The generic asio errors follow, each mapped to a short phrase; anything not listed falls
    // back to the error's own message().
    if (error == asio::error::operation_not_supported)
        return "refused address (scheme or host)";
    if (error == asio::error::timed_out)
        return "timed out";
    if (error == asio::error::connection_reset || error == asio::error::broken_pipe)
        return "connection reset";
    if (error == asio::error::connection_refused)
        return "connection refused";
    if (error == asio::error::eof)
        return "connection closed early";
    if (error == asio::error::host_not_found || error == asio::error::host_not_found_try_again)
        return "host not found";
    return error.message();
}

std::string failureReason(const boost::system::error_code& error, const std::string& host)
{
    // The host is named only for faults of the host's own TLS, address or proxy. For a timed_out
    // error with host "a.example", the result is just "timed out". An empty host also gives the
    // plain reason.
    const bool hostsFault = error.category() == certificateCategory() || error == ClientError::TlsFailed ||
                            error == ClientError::RefusedHost || error == ClientError::ProxyRefused;
    return hostsFault && !host.empty() ? host + ": " + failureReason(error) : failureReason(error);
}

FailureKind failureKind(const boost::system::error_code& error)
{
    namespace asio = boost::asio;
    if (!error)
        return FailureKind::None;
    // 404 and 410 are NotFound; any other status, such as 500 or 503, is SiteError.
    if (error.category() == statusCategory())
        return error.value() == 404 || error.value() == 410 ? FailureKind::NotFound : FailureKind::SiteError;
    if (error.category() == certificateCategory())
        return FailureKind::Certificate;
    if (error.category() == clientCategory()) {
        switch (static_cast<ClientError>(error.value())) {
        case ClientError::ShortBody:
        case ClientError::TooLarge:
            return FailureKind::Incomplete;
        case ClientError::TlsFailed:
        case ClientError::InsecureRedirect:
            return FailureKind::NoSecureLink;
        case ClientError::BadAddress:
        case ClientError::RefusedHost:
            return FailureKind::RefusedTarget;
        case ClientError::ProxyRefused:
        case ClientError::ProxyUnsupported:
            return FailureKind::Proxy;
        // A stalled body counts as Unreachable, so the downloader's isResumable treats TooSlow as
        // worth resuming, as it does a reset or a time-out.
        case ClientError::TooSlow:
            return FailureKind::Unreachable;
        default:
            return FailureKind::Other;
        }
    }
    if (error == asio::error::operation_not_supported)
        return FailureKind::RefusedTarget;
    if (error == asio::error::timed_out || error == asio::error::connection_reset ||
        error == asio::error::broken_pipe || error == asio::error::connection_refused ||
        error == asio::error::host_not_found || error == asio::error::host_not_found_try_again ||
        error == asio::error::network_unreachable || error == asio::error::host_unreachable)
        return FailureKind::Unreachable;
    // An early close is Incomplete rather than Unreachable, so the downloader does not resume it
    // through the Unreachable rule. Only ShortBody is resumed by name.
    if (error == asio::error::eof)
        return FailureKind::Incomplete;
    return FailureKind::Other;
}

} // namespace brevane::http
