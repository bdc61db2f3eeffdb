/*
 * Two loopback proxies for tests: an HTTP proxy that takes CONNECT tunnels and absolute-address
 * requests, and a SOCKS5 proxy with user/password login. Each constructor binds a listener on a
 * free loopback port and starts a thread in run(). That thread accepts connections and serves each
 * one on a thread of its own, relaying bytes until either side closes. Targets are reached only
 * through a Hosts table of names to IPv4 literals, never through a resolver. What each client
 * asked for is appended under a mutex and read back as a copy. A destructor shuts the listener
 * down and then waits for every connection to end.
 */
#include "tests/http/test_proxies.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace testproxy {

namespace {

int listenOnLoopback(unsigned short& port)
{
    // sin_port is left zero, so the kernel picks a free port, and getsockname reads it back into
    // `port`.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    return fd;
}

// -1 when `host` is none of `hosts` or nothing listens there.
int connectTo(const Hosts& hosts, const std::string& host, unsigned short port)
{
    // Only the table can resolve a name here, so a name that appears only in the table reaches its
    // address through these proxies alone.
    const auto found = hosts.find(host);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (found == hosts.end() || ::inet_pton(AF_INET, found->second.c_str(), &address.sin_addr) != 1)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        // A send can write part of the buffer, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error rather than SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// Bytes both ways until either side closes.
void relay(int a, int b)
{
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char chunk[16384];
    // No timeout: the loop ends when a side closes or fails, when a send fails, or when poll
    // itself fails.
    while (::poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (!fds[i].revents)
                continue;
            const ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, 0);
            if (n <= 0 || !sendAll(fds[1 - i].fd, std::string(chunk, static_cast<std::size_t>(n))))
                return;
        }
    }
}

bool receiveExactly(int fd, unsigned char* data, std::size_t size)
{
    for (std::size_t at = 0; at < size;) {
        // Returns false if the peer closes or errors before `size` bytes arrive.
        const ssize_t n = ::recv(fd, data + at, size - at, 0);
        if (n <= 0)
            return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

std::string readField(int fd)
{
    // A field is one length byte and then that many bytes, so it holds at most 255. With no length
    // byte it comes back empty.
    unsigned char size = 0;
    std::string field;
    if (!receiveExactly(fd, &size, 1))
        return field;
    field.resize(size);
    receiveExactly(fd, reinterpret_cast<unsigned char*>(field.data()), size);
    return field;
}

} // namespace

Hosts loopbackHosts()
{
    // Both names lead to 127.0.0.1.
    return {{"127.0.0.1", "127.0.0.1"}, {kProxyOnlyName, "127.0.0.1"}};
}

TinyProxy::TinyProxy(std::string authorization, Hosts hosts)
    : authorization_(std::move(authorization)), hosts_(std::move(hosts)), listener_(listenOnLoopback(port_)),
      thread_([this] { run(); })
{
}

TinyProxy::~TinyProxy()
{
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

std::string TinyProxy::address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> TinyProxy::lines() const
{
    // A copy is returned so callers can read while serving threads append.
    std::lock_guard lock(mutex_);
    return lines_;
}

void TinyProxy::run()
{
    std::vector<std::thread> connections;
    // Each connection thread is kept and joined only once the listener stops accepting.
    for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
        connections.emplace_back([this, fd] { serve(fd); });
    for (auto& connection : connections)
        connection.join();
}

void TinyProxy::serve(int client)
{
    std::string head;
    char chunk[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0)
            return (void)::close(client);
        head.append(chunk, static_cast<std::size_t>(n));
    }
    // The request line is recorded before the credential check, so refused requests also show in
    // lines().
    const std::string line = head.substr(0, head.find("\r\n"));
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    // The header must match the stored value exactly; anything else gets 407 and no connection
    // onward.
    if (!authorization_.empty() &&
        head.find("\r\nProxy-Authorization: " + authorization_ + "\r\n") == std::string::npos) {
        sendAll(client, "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n");
        return (void)::close(client);
    }
    // "CONNECT host:P HTTP/1.1" or "GET http://host:P/path HTTP/1.1"
    const bool tunnel = line.rfind("CONNECT ", 0) == 0;
    const std::string target = line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
    int server = -1;
    std::string prefix;
    for (const auto& [host, address] : hosts_) {
        const std::string candidate = (tunnel ? "" : "http://") + host + ":";
        if (target.rfind(candidate, 0) == 0) {
            prefix = candidate;
            server = connectTo(hosts_, host, static_cast<unsigned short>(std::stoi(target.substr(prefix.size()))));
            break;
        }
    }
    // An unknown host, or one where nothing listens, gets 502.
    if (server < 0) {
        sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
        return (void)::close(client);
    }
    if (tunnel) {
        sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
        // Anything the client sent after the CONNECT head is kept and forwarded to the server
        // first.
        head.erase(0, head.find("\r\n\r\n") + 4);
    } else {
        const std::size_t pathAt = target.find('/', prefix.size());
        // The absolute address in the request line becomes its path. The example above turns into
        // "GET /list HTTP/1.1".
        head.replace(head.find(target), target.size(), target.substr(pathAt));
        // One request a connection: the proxy reads no answer, so it could not tell where
        // the next request on a kept connection starts, nor send it to another host.
        head.insert(head.find("\r\n") + 2, "Connection: close\r\n");
    }
    sendAll(server, head);
    relay(client, server);
    ::close(server);
    ::close(client);
}

SocksProxy::SocksProxy(std::string user, std::string password, Hosts hosts)
    : user_(std::move(user)), password_(std::move(password)), hosts_(std::move(hosts)),
      listener_(listenOnLoopback(port_)), thread_([this] { run(); })
{
}

SocksProxy::~SocksProxy()
{
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

std::string SocksProxy::address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> SocksProxy::targets() const
{
    std::lock_guard lock(mutex_);
    return targets_;
}

void SocksProxy::run()
{
    std::vector<std::thread> connections;
    for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
        connections.emplace_back([this, fd] {
            // Here the client socket is closed after serve returns, on every path out of it.
            serve(fd);
            ::close(fd);
        });
    for (auto& connection : connections)
        connection.join();
}

void SocksProxy::serve(int client)
{
    unsigned char hello[2];
    unsigned char methods[255];
    // The greeting is version 5, a method count, and that many method bytes. The 255-byte buffer
    // fits any count.
    if (!receiveExactly(client, hello, 2) || hello[0] != 5 || !receiveExactly(client, methods, hello[1]))
        return;
    const bool offered = std::find(methods, methods + hello[1], 2) != methods + hello[1];
    // Only method 2, user and password, is taken. Otherwise the proxy answers that no method is
    // acceptable and stops.
    if (!offered)
        return (void)sendAll(client, std::string("\x05\xff", 2));
    sendAll(client, std::string("\x05\x02", 2));
    unsigned char version = 0;
    // The login version byte is read but not checked.
    receiveExactly(client, &version, 1);
    const std::string user = readField(client);
    const std::string password = readField(client);
    const bool good = user == user_ && password == password_;
    sendAll(client, std::string(good ? "\x01\x00" : "\x01\x01", 2));
    if (!good)
        return;
    unsigned char request[4];
    // The request is version, command, a reserved byte and address type. Only command 1, CONNECT,
    // goes on.
    if (!receiveExactly(client, request, 4) || request[1] != 1)
        return;
    std::string host;
    // Type 1 is four address bytes turned into dotted text, and type 3 is a length-prefixed name.
    // Any other type ends the session.
    if (request[3] == 1) {
        unsigned char v4[4];
        receiveExactly(client, v4, 4);
        host = std::to_string(v4[0]) + "." + std::to_string(v4[1]) + "." + std::to_string(v4[2]) + "." +
               std::to_string(v4[3]);
    } else if (request[3] == 3) {
        host = readField(client);
    } else {
        return;
    }
    unsigned char portBytes[2];
    receiveExactly(client, portBytes, 2);
    // The port is big-endian: bytes 0x1F 0x90 give 8080.
    const unsigned short port = static_cast<unsigned short>(portBytes[0] << 8 | portBytes[1]);
    {
        std::lock_guard lock(mutex_);
        // The target is recorded before connecting, so unreachable targets show too.
        targets_.push_back(host + ":" + std::to_string(port));
    }
    const int server = connectTo(hosts_, host, port);
    if (server < 0)
        return (void)sendAll(client, std::string("\x05\x04\x00\x01\x00\x00\x00\x00\x00\x00", 10));
    sendAll(client, std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x00", 10));
    relay(client, server);
    ::close(server);
}

} // namespace testproxy
