/*
 * Runs a loopback site whose accept thread starts one thread per connection, each running serve().
 * serve() peeks at the first byte to choose TLS, reads the request head and records its target. It
 * then runs the script registered for the path without its query, or a 404 answer, through a Peer,
 * and closes the socket. Scripts write through Connection, whose send and pause return false once
 * stopping_ is set, so endless scripts end when the destructor stops the site. mutex_ guards
 * stopping_, scripts_, targets_, open_ and threads_.
 */
#include "raw_site.h"

#include <arpa/inet.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <stdexcept>

namespace hostile {

// buffered_ keeps the bytes read beyond one request head for the next call.
class RawSite::Peer : public Connection {
public:
    Peer(RawSite& site, int fd, SSL* tls) : site_(site), fd_(fd), tls_(tls) {}
    // The request head on this connection, and what came after it.
    std::string readRequest()
    {
        char chunk[4096];
        // Reads until a blank line ends the head or 64 KiB is buffered; a close or read error ends
        // it early.
        while (buffered_.find("\r\n\r\n") == std::string::npos && buffered_.size() < 64 * 1024) {
            const auto n = tls_ ? SSL_read(tls_, chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            buffered_.append(chunk, static_cast<std::size_t>(n));
        }
        const auto end = buffered_.find("\r\n\r\n");
        // Without a terminator, everything buffered is returned as the head, and that may be
        // empty.
        std::string head = buffered_.substr(0, end == std::string::npos ? buffered_.size() : end + 4);
        buffered_.erase(0, head.size());
        return head;
    }
    std::string nextRequest() override
    {
        const std::string head = readRequest();
        const auto first = head.find(' ');
        const auto second = first == std::string::npos ? first : head.find(' ', first + 1);
        // The target is the text between the first two spaces: "GET /a?x HTTP/1.1" gives "/a?x".
        std::string target = first == std::string::npos ? std::string() : head.substr(first + 1, second - first - 1);
        if (!target.empty()) {
            std::lock_guard lock(site_.mutex_);
            site_.targets_.push_back(target);
        }
        return target;
    }
    bool send(const std::string& bytes) override
    {
        std::size_t at = 0;
        while (at < bytes.size()) {
            // Loops over partial writes; MSG_NOSIGNAL makes a gone client return an error instead
            // of raising SIGPIPE.
            const auto n = tls_ ? SSL_write(tls_, bytes.data() + at, static_cast<int>(bytes.size() - at))
                                : ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += static_cast<std::size_t>(n);
        }
        std::lock_guard lock(site_.mutex_);
        // False once the site stops, even when the bytes did go out.
        return !site_.stopping_;
    }
    bool pause(int ms) override
    {
        std::unique_lock lock(site_.mutex_);
        // Sleeps up to ms, and is woken early by the destructor's notify_all.
        site_.wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return site_.stopping_; });
        return !site_.stopping_;
    }

private:
    RawSite& site_;
    int fd_;
    SSL* tls_;
    std::string buffered_;
};

Script page(std::string body, std::string contentType)
{
    return raw("HTTP/1.0 200 OK\r\nContent-Type: " + contentType +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

Script redirect(std::string location, int status)
{
    // The Location goes out unchecked, so tests can send file: URLs, other hosts and relative
    // paths.
    return raw("HTTP/1.0 " + std::to_string(status) + " Moved\r\nLocation: " + location +
               "\r\nContent-Length: 0\r\n\r\n");
}

Script raw(std::string bytes)
{
    return [bytes = std::move(bytes)](Connection& peer) { peer.send(bytes); };
}

Script endlessHeader(int lineMs)
{
    return [lineMs](Connection& peer) {
        if (!peer.send("HTTP/1.0 200 OK\r\n"))
            return;
        // A lineMs of 0 skips the pause: lines go out as fast as the client reads them.
        while (peer.send("X-Filler: " + std::string(60, 'f') + "\r\n") && (lineMs == 0 || peer.pause(lineMs))) {
        }
    };
}

Script trickle(int byteMs, std::string head)
{
    return [byteMs, head = std::move(head)](Connection& peer) {
        if (!peer.send(head))
            return;
        while (peer.send("x") && peer.pause(byteMs)) {
        }
    };
}

Script silence()
{
    return [](Connection& peer) {
        while (peer.pause(50)) {
        }
    };
}

RawSite::RawSite(std::shared_ptr<const sample_site::TlsIdentity> tls) : identity_(std::move(tls))
{
    if (identity_) {
        // OpenSSL writes to the socket with write(): a client gone must not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        // Builds the server context from the PEM identity and throws if the certificate or key
        // cannot be used.
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        BIO* cert =
            BIO_new_mem_buf(identity_->certificatePem.data(), static_cast<int>(identity_->certificatePem.size()));
        BIO* key = BIO_new_mem_buf(identity_->keyPem.data(), static_cast<int>(identity_->keyPem.size()));
        X509* x509 = PEM_read_bio_X509(cert, nullptr, nullptr, nullptr);
        EVP_PKEY* pkey = PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr);
        const bool ok =
            x509 && pkey && SSL_CTX_use_certificate(context, x509) == 1 && SSL_CTX_use_PrivateKey(context, pkey) == 1;
        // Freed once loaded: the context keeps its own references to the certificate and key.
        X509_free(x509);
        EVP_PKEY_free(pkey);
        BIO_free(cert);
        BIO_free(key);
        if (!ok)
            throw std::runtime_error("cannot use the TLS identity");
        tls_ = context;
    }
    // The zeroed address has port 0, so the system picks a free port, which getsockname reads
    // back.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // Started last, once the listener and port are set.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

RawSite::~RawSite()
{
    {
        // Shutting down the open sockets under the lock makes the blocked reads and writes in
        // serve threads return.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (int fd : open_)
            ::shutdown(fd, SHUT_RDWR);
    }
    wake_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    // Joined before threads_, because the accept loop is the only place that adds to threads_.
    acceptThread_.join();
    ::close(listener_);
    for (auto& thread : threads_)
        thread.join();
    // For a plain site tls_ is null, which SSL_CTX_free ignores.
    SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

std::string RawSite::base() const
{
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}

void RawSite::on(const std::string& path, Script script)
{
    std::lock_guard lock(mutex_);
    scripts_[path] = std::move(script);
}

std::vector<std::string> RawSite::targets() const
{
    std::lock_guard lock(mutex_);
    return targets_;
}

void RawSite::acceptLoop()
{
    for (;;) {
        // After the destructor shuts the listener, accept4 fails, and stopping_ is seen under the
        // lock.
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(mutex_);
        if (stopping_) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        if (fd < 0)
            continue;
        // Counts every accepted connection, including ones whose TLS handshake fails.
        ++connections_;
        open_.push_back(fd);
        threads_.emplace_back([this, fd] { serve(fd); });
    }
}

void RawSite::serve(int fd)
{
    // A handshake record starts with 22: that client speaks TLS.
    unsigned char opening = 0;
    SSL* tls = nullptr;
    bool talking = true;
    // MSG_PEEK leaves the byte in place for SSL_accept or the plain read.
    if (tls_ && ::recv(fd, &opening, 1, MSG_PEEK) == 1 && opening == 22) {
        tls = SSL_new(static_cast<SSL_CTX*>(tls_));
        SSL_set_fd(tls, fd);
        if (SSL_accept(tls) != 1) {
            SSL_free(tls);
            tls = nullptr;
            // After a failed handshake the target stays empty, so no script runs, though the empty
            // target is still recorded.
            talking = false; // no request will be read
        }
    }
    Peer peer(*this, fd, tls);
    const std::string request = talking ? peer.readRequest() : std::string();
    const auto first = request.find(' ');
    const auto second = first == std::string::npos ? first : request.find(' ', first + 1);
    const std::string target =
        first == std::string::npos ? std::string() : request.substr(first + 1, second - first - 1);
    Script script = raw("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    {
        std::lock_guard lock(mutex_);
        targets_.push_back(target);
        // The query is stripped for the lookup: "/chain/21?" finds "/chain/21".
        const auto found = scripts_.find(target.substr(0, target.find('?')));
        if (found != scripts_.end())
            script = found->second;
    }
    if (!target.empty())
        script(peer);
    if (tls) {
        SSL_shutdown(tls); // the closing message: what was sent is whole
        SSL_free(tls);
    }
    std::lock_guard lock(mutex_);
    // Removed under the lock before close, so the destructor never shuts down a descriptor number
    // that may already be reused.
    open_.erase(std::find(open_.begin(), open_.end(), fd));
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

} // namespace hostile
