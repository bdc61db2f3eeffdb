// Requests through the proxy the environment names: http as a whole address to the
// proxy, https through a CONNECT tunnel (verified end to end), no_proxy going direct.
#include "core/http/download_service.h"
#include "core/http/fetch_page.h"
#include "core/http/proxy.h"
#include "testing/sample-site/sample_site.h"
#include "testing/sample-site/test_authority.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace brevane::http;
using sample_site::SampleSite;

namespace {

int listenOnLoopback(unsigned short& port)
{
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

int connectToLoopback(unsigned short port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// A small forwarding proxy on 127.0.0.1 that reaches only 127.0.0.1 and records the
// first line of every request it gets.
class TinyProxy {
public:
    TinyProxy() : listener_(listenOnLoopback(port_)), thread_([this] { run(); }) {}
    ~TinyProxy()
    {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    void run()
    {
        std::vector<std::thread> connections;
        for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            connections.emplace_back([this, fd] { serve(fd); });
        for (auto& connection : connections)
            connection.join();
    }

    void serve(int client)
    {
        std::string head;
        char chunk[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0)
                return (void)::close(client);
            head.append(chunk, static_cast<std::size_t>(n));
        }
        const std::string line = head.substr(0, head.find("\r\n"));
        {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        }
        // "CONNECT 127.0.0.1:P HTTP/1.1" or "GET http://127.0.0.1:P/path HTTP/1.0"
        const bool tunnel = line.rfind("CONNECT ", 0) == 0;
        const std::string target = line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
        const std::string prefix = tunnel ? "127.0.0.1:" : "http://127.0.0.1:";
        const int server = target.rfind(prefix, 0) == 0
                               ? connectToLoopback(static_cast<unsigned short>(std::stoi(target.substr(prefix.size()))))
                               : -1;
        if (server < 0) {
            sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
            return (void)::close(client);
        }
        if (tunnel) {
            sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
            head.erase(0, head.find("\r\n\r\n") + 4);
        } else {
            const std::size_t pathAt = target.find('/', prefix.size());
            head.replace(head.find(target), target.size(), target.substr(pathAt));
        }
        sendAll(server, head);
        relay(client, server);
        ::close(server);
        ::close(client);
    }

    // Bytes both ways until either side closes.
    static void relay(int a, int b)
    {
        pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        char chunk[16384];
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

    unsigned short port_ = 0;
    int listener_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread thread_;
};

// Sets environment variables for one test and takes them away after.
class ProxyEnvironment : public testing::Test {
protected:
    static void SetUpTestSuite() { sample_site::trustedTestAuthority(); }
    void TearDown() override
    {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"})
            ::unsetenv(name);
    }
    static void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

    std::unique_ptr<SampleSite> startSite(bool tls)
    {
        sample_site::Options options;
        options.users = {{"anna", 1}};
        if (tls)
            options.tls = sample_site::trustedLoopbackIdentity();
        auto site = std::make_unique<SampleSite>(options);
        site->start();
        return site;
    }
    TinyProxy proxy;
};

TEST_F(ProxyEnvironment, PlainPagesGoToTheProxyAsWholeAddresses)
{
    auto site = startSite(false);
    set("http_proxy", "http://" + proxy.address() + "/");
    set("https_proxy", "http://127.0.0.1:1"); // not for http
    std::string headers, body;
    const std::string url = site->base() + site->listPath("anna");
    ASSERT_TRUE(fetchPage(url, headers, body));
    EXPECT_NE(body.find("class=\"username\">anna<"), std::string::npos);
    EXPECT_EQ(proxy.lines(), std::vector<std::string>{"GET " + url + " HTTP/1.0"});
    ASSERT_EQ(site->requests().size(), 1u);
    EXPECT_EQ(site->requests()[0].target, site->listPath("anna"));
}

TEST_F(ProxyEnvironment, SecurePagesAndPicturesGoThroughATunnel)
{
    auto site = startSite(true);
    set("HTTPS_PROXY", proxy.address()); // no scheme: an http proxy
    std::string headers, body;
    ASSERT_TRUE(fetchPage(site->base() + site->listPath("anna"), headers, body));
    EXPECT_NE(body.find("class=\"username\">anna<"), std::string::npos);

    auto done = std::make_shared<std::promise<DownloadState>>();
    DownloadCallbacks callbacks;
    callbacks.stateChanged = [done](DownloadState state) {
        if (state != Started)
            done->set_value(state);
    };
    const auto path = std::filesystem::temp_directory_path() / ("glimmet-proxy-" + std::to_string(::getpid()));
    const std::string id = site->photoIds("anna").front();
    startDownload(createDownloadService(), site->base() + site->largePicturePath(id), path, callbacks);
    auto future = done->get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(future.get(), Finished);
    std::filesystem::remove(path);

    const std::string tunnel = "CONNECT 127.0.0.1:" + std::to_string(site->port()) + " HTTP/1.1";
    EXPECT_EQ(proxy.lines(), (std::vector<std::string>{tunnel, tunnel}));
}

TEST_F(ProxyEnvironment, NoProxyHostsAreReachedDirectly)
{
    auto site = startSite(false);
    set("http_proxy", proxy.address());
    set("no_proxy", "example.org, 127.0.0.1");
    std::string headers, body;
    EXPECT_TRUE(fetchPage(site->base() + site->listPath("anna"), headers, body));
    EXPECT_TRUE(proxy.lines().empty());
}

// A proxy we cannot speak is not gone around: the request fails and says why.
TEST_F(ProxyEnvironment, ProxiesOfOtherKindsFailTheRequest)
{
    for (const bool tls : {false, true}) {
        auto site = startSite(tls);
        for (const std::string proxyAddress : {"socks5://127.0.0.1:1", "https://127.0.0.1:1", "http://[::1"}) {
            SCOPED_TRACE(proxyAddress);
            set(tls ? "https_proxy" : "http_proxy", proxyAddress);
            std::string headers, body;
            const auto result = fetchPage(site->base() + site->listPath("anna"), headers, body);
            EXPECT_EQ(result.error, ClientError::ProxyUnsupported);
            EXPECT_EQ(result.reason(), "proxy not supported (only http:// proxies are)");
        }
        EXPECT_TRUE(site->requests().empty());
    }
    EXPECT_TRUE(proxy.lines().empty());
}

TEST(NoProxy, MatchesNamesDomainsAndEverything)
{
    struct Case {
        const char* list;
        const char* host;
        bool bypass;
    };
    const Case cases[] = {
        {"", "a.example", false},
        {"*", "a.example", true},
        {"example", "a.example", true},
        {".example", "a.example", true},
        {"example", "example", true},
        {"example", "badexample", false},
        {"a.example:8080", "a.example", true},
        {"A.Example", "a.EXAMPLE", true},
        {"x.org, ,127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.10", false},
        {"[::1]", "::1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.host);
        EXPECT_EQ(bypassesProxy(c.list, c.host), c.bypass);
    }
}

} // namespace
