#include "core/http/tls.h"

#include "core/http/errors.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/error.hpp>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace brevane::http {

namespace ssl = boost::asio::ssl;
using boost::system::error_code;

ssl::context& tlsClientContext()
{
    // Lives until the process ends: detached transfers may still use it at exit.
    static ssl::context* const context = [] {
        auto* made = new ssl::context(ssl::context::tls_client);
        SSL_CTX_set_min_proto_version(made->native_handle(), TLS1_2_VERSION);
        made->set_options(ssl::context::default_workarounds | ssl::context::no_compression);
        error_code ignored; // without a trust store every peer fails verification, as it should
        made->set_default_verify_paths(ignored);
        made->set_verify_mode(ssl::verify_peer);
        return made;
    }();
    return *context;
}

error_code prepareTls(TlsStream& stream, const std::string& host)
{
    SSL* const handle = stream.native_handle();
    error_code notAddress;
    boost::asio::ip::make_address(host, notAddress);
    X509_VERIFY_PARAM* const param = SSL_get0_param(handle);
    if (notAddress) {
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (SSL_set_tlsext_host_name(handle, host.c_str()) != 1 ||
            X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) != 1)
            return ClientError::TlsFailed;
    } else if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) {
        return ClientError::TlsFailed;
    }
    return {};
}

error_code handshakeError(TlsStream& stream, const error_code& error)
{
    const long verified = SSL_get_verify_result(stream.native_handle());
    if (verified != X509_V_OK)
        return certificateError(static_cast<int>(verified));
    if (error.category() == boost::asio::error::get_ssl_category() || error == ssl::error::stream_truncated)
        return ClientError::TlsFailed;
    return error;
}

} // namespace brevane::http
