#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/system/error_code.hpp>

#include <string>

namespace brevane::http {

using TlsStream = boost::asio::ssl::stream<boost::asio::ip::tcp::socket&>;

// The one client context of the process: TLS 1.2 at least, peers verified against the
// system's trust store (SSL_CERT_FILE and SSL_CERT_DIR are honoured, read at first use).
boost::asio::ssl::context& tlsClientContext();

// Names `host` for SNI (unless it is an address) and makes the handshake check that the
// certificate is for `host`. Offers the session last agreed with `host`:`port`, if any, so
// that a server which still knows it resumes it instead of a full handshake; one which
// does not makes a full handshake, certificate check and all.
boost::system::error_code prepareTls(TlsStream& stream, const std::string& host, unsigned short port);

// What a failed handshake tells the user: the certificate's fault (certificateCategory)
// when verification failed, TlsFailed for any other TLS error, else `error` itself.
boost::system::error_code handshakeError(TlsStream& stream, const boost::system::error_code& error);

} // namespace brevane::http
