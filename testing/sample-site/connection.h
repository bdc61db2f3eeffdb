#pragma once

#include "testing/sample-site/sample_site.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <string>

namespace sample_site {

struct Reply {
    int status = 200;
    std::string contentType;
    std::string body;
    int latencyMs = 0;
    Fault fault;         // delays, lengths and closing applied on the wire
    std::string headers; // further "Name: value\r\n" lines
};

// What a connection needs from the site; implemented by the site itself.
class SiteHandler {
public:
    virtual ~SiteHandler() = default;
    virtual Reply handle(const RecordedRequest& request) = 0;
    virtual bool waitMs(int ms) = 0; // false when the site stops meanwhile
    virtual void registerSocket(int fd) = 0;
    virtual void unregisterSocket(int fd) = 0;
    // A connection answering a request (until its last bytes go out); counts the peak.
    virtual void answering(bool begins) = 0;
    virtual void handshaken(bool resumed) = 0;
};

const char* reasonPhrase(int status);

// Answers the requests of one connection, kept alive as HTTP/1.1 has it unless a fault
// or the client says otherwise (blocking; one thread per connection); over TLS with `tls`
// when given.
void serveConnection(boost::asio::ip::tcp::socket socket, SiteHandler& site, boost::asio::ssl::context* tls = nullptr);

} // namespace sample_site
