#pragma once

#include "testing/sample-site/test_authority.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A site on 127.0.0.1 that answers each path with a script writing raw bytes, so that it
// can send what a well-behaved server never would: header blocks without an end, bodies a
// byte at a time, broken redirects. Every connection and request target is recorded.
// Given a TLS identity it speaks TLS to every client that starts a handshake, and plain
// HTTP to the others, on the same port.
namespace hostile {

class Connection {
public:
    virtual ~Connection() = default;
    // False once the client has gone or the site stops.
    virtual bool send(const std::string& bytes) = 0;
    virtual bool pause(int ms) = 0;
    // The target of the next request on this connection (kept alive); empty once the
    // client has closed it.
    virtual std::string nextRequest() = 0;
};

using Script = std::function<void(Connection&)>;

// A whole answer with a Content-Length, then the close.
Script page(std::string body, std::string contentType = "text/html");
Script redirect(std::string location, int status = 302);
// Bytes as given, then the close.
Script raw(std::string bytes);
// A status line, then header lines every `lineMs` for ever.
Script endlessHeader(int lineMs);
// A header block (without a length unless `head` says one), then one byte every `byteMs`
// for ever.
Script trickle(int byteMs, std::string head = "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n\r\n");
// Reads the request and says nothing until the client goes.
Script silence();

class RawSite {
public:
    explicit RawSite(std::shared_ptr<const sample_site::TlsIdentity> tls = nullptr); // listening at once
    ~RawSite();                                                                      // stops and joins every thread
    RawSite(const RawSite&) = delete;
    RawSite& operator=(const RawSite&) = delete;

    unsigned short port() const { return port_; }
    std::string base() const; // "http://127.0.0.1:<port>", "https://..." with TLS

    void on(const std::string& path, Script script); // exact path, query excluded
    std::vector<std::string> targets() const;        // request targets in arrival order
    int connections() const { return connections_; }

private:
    class Peer;
    void acceptLoop();
    void serve(int fd);

    std::shared_ptr<const sample_site::TlsIdentity> identity_;
    void* tls_ = nullptr; // the server's SSL_CTX, with an identity
    int listener_ = -1;
    unsigned short port_ = 0;
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, Script> scripts_;
    std::vector<std::string> targets_;
    std::vector<int> open_;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

} // namespace hostile
