#pragma once

#include <boost/system/error_code.hpp>

#include <string>

namespace brevane::http {

// Errors of our own; refused schemes use boost::asio::error::operation_not_supported and
// time-outs boost::asio::error::timed_out.
enum class ClientError {
    TooManyRedirects = 1,
    BadRedirect,      // a Location that is missing or unparsable
    ShortBody,        // the connection closed before the advertised Content-Length
    CannotWrite,      // the destination file could not be created or written
    TooLarge,         // the body is, or announced itself, longer than its cap
    Cancelled,        // the caller stopped the request
    BadAddress,       // the address (or a redirect's) cannot be parsed
    TlsFailed,        // no TLS session came about (the peer does not speak it, or too old a version)
    InsecureRedirect, // a redirect from https to plain http
    RefusedHost,      // the host resolves to an address of a kind we do not contact
    ProxyRefused,     // the proxy would not open a tunnel to the host
    ProxyUnsupported, // the environment names a proxy of a kind we do not speak
    BadResponse,      // the answer is no HTTP
    Unreadable,       // the body is not what was asked for (a feed that is no XML of ours)
    TooSlow,          // a body came slower than the request's low-speed limit
};

const boost::system::error_category& clientCategory();
boost::system::error_code make_error_code(ClientError e);

// A final status other than 200 is reported with its number in this category.
const boost::system::error_category& statusCategory();
boost::system::error_code statusError(int status);

// A peer certificate that failed verification; the value is OpenSSL's X509_V_ERR code.
const boost::system::error_category& certificateCategory();
boost::system::error_code certificateError(int verifyResult);

// Why a request failed, in a few words for the user: "timed out", "cut short",
// "over its size cap", "status 404", "refused address", ...
std::string failureReason(const boost::system::error_code& error);
// The same naming `host` when the fault is the host's TLS ("viewer.example: certificate
// not trusted (certificate has expired)").
std::string failureReason(const boost::system::error_code& error, const std::string& host);

// What kind of fault a failed request met, so that the window can say it in the person's
// own language; failureReason stays the technical detail.
enum class FailureKind {
    None,
    NotFound,      // status 404 or 410
    SiteError,     // any other final status
    Unreachable,   // refused, reset, timed out, host not found
    Certificate,   // the peer's certificate is not trusted
    NoSecureLink,  // no TLS session, or a redirect from https down to http
    Incomplete,    // cut short or over its cap
    RefusedTarget, // an address or host of a kind we never fetch
    Proxy,         // the proxy refused or is of a kind we do not speak
    Other,
};
FailureKind failureKind(const boost::system::error_code& error);

} // namespace brevane::http

template <> struct boost::system::is_error_code_enum<brevane::http::ClientError> : std::true_type {
};
