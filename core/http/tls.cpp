#include "core/http/tls.h"

#include "core/http/errors.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/error.hpp>

#include <map>
#include <memory>
#include <mutex>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace brevane::http {

namespace ssl = boost::asio::ssl;
using boost::system::error_code;

namespace {

// The newest session each server (host:port) gave us. Only a server that holds the
// session's keys can resume it, so a name that now leads elsewhere gets a full handshake.
struct SessionCache {
    std::mutex mutex;
    std::map<std::string, SSL_SESSION*> sessions;
};

SessionCache& sessionCache()
{
    static auto* const cache = new SessionCache; // transfers may still finish at exit
    return *cache;
}

void freeSessionKey(void*, void* key, CRYPTO_EX_DATA*, int, long, void*)
{
    delete static_cast<std::string*>(key);
}

// Where a connection keeps its host:port, for the new-session callback.
int sessionKeyIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, freeSessionKey);
    return index;
}

int rememberSession(SSL* handle, SSL_SESSION* session)
{
    const auto* key = static_cast<const std::string*>(SSL_get_ex_data(handle, sessionKeyIndex()));
    if (!key)
        return 0; // not kept: OpenSSL frees it
    auto& cache = sessionCache();
    std::lock_guard lock(cache.mutex);
    SSL_SESSION*& slot = cache.sessions[*key];
    if (slot)
        SSL_SESSION_free(slot);
    slot = session; // the callback's reference is now the cache's
    return 1;
}

void offerSession(SSL* handle, const std::string& host, unsigned short port)
{
    auto key = std::make_unique<std::string>(host + ":" + std::to_string(port));
    {
        auto& cache = sessionCache();
        std::lock_guard lock(cache.mutex);
        if (const auto found = cache.sessions.find(*key); found != cache.sessions.end())
            SSL_set_session(handle, found->second);
    }
    if (SSL_set_ex_data(handle, sessionKeyIndex(), key.get()) == 1)
        key.release();
}

} // namespace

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
        // Sessions are kept by server name in our own cache, not OpenSSL's (which is for servers).
        SSL_CTX_set_session_cache_mode(made->native_handle(), SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
        SSL_CTX_sess_set_new_cb(made->native_handle(), rememberSession);
        return made;
    }();
    return *context;
}

error_code prepareTls(TlsStream& stream, const std::string& host, unsigned short port)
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
    offerSession(handle, host, port);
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
