#pragma once

// Two proxies on 127.0.0.1 for tests that go through the proxy the environment names: an
// http proxy (plain requests and CONNECT tunnels) and a SOCKS5 proxy. They reach only the
// hosts they are given, each by a name or address and the loopback address it stands for,
// so a name only they know never needs this machine's resolver.
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testproxy {

// A name only the test proxies know; this machine never looks it up: the tests answer
// look-ups themselves (http::setNameLookupForTests).
inline const std::string kProxyOnlyName = "pics.glimmet.test";

// Host (as a request names it) -> the loopback address the proxy connects to.
using Hosts = std::map<std::string, std::string>;
// 127.0.0.1, by its address and by kProxyOnlyName.
Hosts loopbackHosts();

// A small forwarding proxy that records the first line of every request it gets: a
// CONNECT tunnel is kept as long as the client wants, a plain request is sent on with
// "Connection: close", one a connection. Given an expected Proxy-Authorization, it
// answers 407 to requests without it.
class TinyProxy {
public:
    explicit TinyProxy(std::string authorization = {}, Hosts hosts = loopbackHosts());
    ~TinyProxy(); // waits for its connections to close
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;

    std::string address() const; // "127.0.0.1:<port>"
    std::vector<std::string> lines() const;

private:
    void run();
    void serve(int client);

    std::string authorization_;
    Hosts hosts_;
    unsigned short port_ = 0;
    int listener_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread thread_;
};

// A SOCKS5 proxy (RFC 1928, with the user name and password of RFC 1929) that records
// each target as "address:port" or "name:port".
class SocksProxy {
public:
    SocksProxy(std::string user, std::string password, Hosts hosts = loopbackHosts());
    ~SocksProxy(); // waits for its connections to close
    SocksProxy(const SocksProxy&) = delete;
    SocksProxy& operator=(const SocksProxy&) = delete;

    std::string address() const; // "127.0.0.1:<port>"
    std::vector<std::string> targets() const;

private:
    void run();
    void serve(int client);

    std::string user_;
    std::string password_;
    Hosts hosts_;
    unsigned short port_ = 0;
    int listener_;
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::thread thread_;
};

} // namespace testproxy
