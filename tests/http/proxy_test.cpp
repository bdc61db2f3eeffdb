// Requests through the proxy the environment names: http as a whole address to the
// proxy, https through a CONNECT tunnel (verified end to end), SOCKS5, credentials,
// no_proxy going direct; with an address rule the proxy is asked for the checked address.
#include "core/http/download_service.h"
#include "core/http/fetch_page.h"
#include "core/http/name_lookup.h"
#include "core/http/proxy.h"
#include "testing/sample-site/sample_site.h"
#include "testing/sample-site/test_authority.h"
#include "tests/http/test_proxies.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <cstdlib>
#include <future>

using namespace brevane::http;
using sample_site::SampleSite;

namespace {

using testproxy::kProxyOnlyName;
using testproxy::SocksProxy;
using testproxy::TinyProxy;

bool loopbackOnly(const boost::asio::ip::address& address)
{
    return address.is_loopback();
}

// Sets environment variables for one test and takes them away after.
class ProxyEnvironment : public testing::Test {
protected:
    static void SetUpTestSuite() { sample_site::trustedTestAuthority(); }
    void TearDown() override
    {
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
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
    const std::string url = site->base() + site->listPath("anna");
    const auto page = fetchPage(url);
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("class=\"username\">anna<"), std::string::npos);
    EXPECT_EQ(proxy.lines(), std::vector<std::string>{"GET " + url + " HTTP/1.1"});
    ASSERT_EQ(site->requests().size(), 1u);
    EXPECT_EQ(site->requests()[0].target, site->listPath("anna"));
}

TEST_F(ProxyEnvironment, SecurePagesAndPicturesGoThroughATunnel)
{
    auto site = startSite(true);
    set("HTTPS_PROXY", proxy.address()); // no scheme: an http proxy
    const auto page = fetchPage(site->base() + site->listPath("anna"));
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("class=\"username\">anna<"), std::string::npos);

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
    EXPECT_EQ(proxy.lines(), std::vector<std::string>{tunnel}); // one tunnel, kept for both
}

TEST_F(ProxyEnvironment, NoProxyHostsAreReachedDirectly)
{
    auto site = startSite(false);
    set("http_proxy", proxy.address());
    set("no_proxy", "example.org, 127.0.0.1");
    EXPECT_TRUE(fetchPage(site->base() + site->listPath("anna")));
    EXPECT_TRUE(proxy.lines().empty());
}

// A proxy we cannot speak is not gone around: the request fails and says why.
TEST_F(ProxyEnvironment, ProxiesOfOtherKindsFailTheRequest)
{
    for (const bool tls : {false, true}) {
        auto site = startSite(tls);
        for (const std::string proxyAddress : {"socks4://127.0.0.1:1", "ftp://127.0.0.1:1", "http://[::1"}) {
            SCOPED_TRACE(proxyAddress);
            set(tls ? "https_proxy" : "http_proxy", proxyAddress);
            const auto result = fetchPage(site->base() + site->listPath("anna"));
            EXPECT_EQ(result.error(), ClientError::ProxyUnsupported);
            EXPECT_EQ(result.reason(), "proxy not supported (http, https, socks5, socks5h and socks4a proxies are)");
        }
        EXPECT_TRUE(site->requests().empty());
    }
    EXPECT_TRUE(proxy.lines().empty());
}

// Counts the look-ups this machine is asked for and answers them from a table: no name
// of a test reaches a real resolver.
class Lookups {
public:
    explicit Lookups(std::map<std::string, std::string> known = {})
    {
        setNameLookupForTests([this, known = std::move(known)](const std::string& host) {
            asked_.fetch_add(1);
            const auto found = known.find(host);
            return found == known.end() ? std::vector<boost::asio::ip::address>{}
                                        : std::vector{boost::asio::ip::make_address(found->second)};
        });
    }
    ~Lookups() { setNameLookupForTests({}); }
    int asked() const { return asked_.load(); }

private:
    std::atomic<int> asked_{0};
};

// A site whose certificate is for the name only the proxies know.
std::unique_ptr<SampleSite> startNamedSite(bool tls)
{
    sample_site::Options options;
    options.users = {{"anna", 1}};
    if (tls)
        options.tls =
            std::make_shared<sample_site::TlsIdentity>(sample_site::trustedTestAuthority().issue({kProxyOnlyName}));
    auto site = std::make_unique<SampleSite>(options);
    site->start();
    return site;
}

// Behind a proxy a host name is the proxy's to resolve: a name this machine does not know
// is fetched, through an http proxy (after a look-up here finds nothing) and through
// socks5h (with no look-up here at all). The site hears its name, in Host and in the TLS
// name check.
TEST_F(ProxyEnvironment, NamesOnlyTheProxyKnowsAreFetched)
{
    SocksProxy socks("user", "s3cret");
    for (const bool tls : {false, true}) {
        auto site = startNamedSite(tls);
        const std::string port = std::to_string(site->port());
        const std::string url = (tls ? "https://" : "http://") + kProxyOnlyName + ":" + port + site->listPath("anna");
        for (const bool viaSocks : {false, true}) {
            SCOPED_TRACE(std::string(tls ? "https" : "http") + (viaSocks ? " via socks5h" : " via http proxy"));
            set("all_proxy", viaSocks ? "socks5h://user:s3cret@" + socks.address() : "http://" + proxy.address());
            Lookups lookups;
            PageOptions options;
            options.allowAddress = loopbackOnly;
            const auto page = fetchPage(url, options);
            ASSERT_TRUE(page) << page.reason();
            EXPECT_NE(page->body.find("class=\"username\">anna<"), std::string::npos);
            EXPECT_EQ(lookups.asked(), viaSocks ? 0 : 1);
            EXPECT_NE(site->requests().back().raw.find("\r\nHost: " + kProxyOnlyName + ":" + port + "\r\n"),
                      std::string::npos);
            if (viaSocks)
                EXPECT_EQ(socks.targets().back(), kProxyOnlyName + ":" + port);
            else
                EXPECT_EQ(proxy.lines().back(),
                          tls ? "CONNECT " + kProxyOnlyName + ":" + port + " HTTP/1.1" : "GET " + url + " HTTP/1.1");
        }
    }
}

// The address rule still holds where it can be judged here: a literal address, and a name
// this machine resolves to a refused address (not behind socks5h, which asks nobody here).
// A socks5 proxy takes addresses: the name is looked up here and the proxy given one.
TEST_F(ProxyEnvironment, TheAddressRuleJudgesWhatIsKnownHere)
{
    SocksProxy socks("user", "s3cret");
    auto site = startSite(false);
    const std::string port = std::to_string(site->port());
    const std::string named = "http://" + kProxyOnlyName + ":" + port + site->listPath("anna");
    const std::string literal = site->base() + site->listPath("anna");
    PageOptions options;
    options.allowAddress = loopbackOnly;
    PageOptions none;
    none.allowAddress = [](const boost::asio::ip::address&) { return false; };
    struct Case {
        std::string proxy;
        std::string url;
        const PageOptions* options;
        const char* resolvesHereTo; // "": not at all
        boost::system::error_code error;
        int lookups;
        std::string proxyHeard; // "": nothing
    };
    const std::string socksAt = "user:s3cret@" + socks.address();
    const Case cases[] = {
        {"http://" + proxy.address(), named, &options, "10.0.0.1", ClientError::RefusedHost, 1, ""},
        {"http://" + proxy.address(), literal, &none, "", ClientError::RefusedHost, 0, ""},
        {"socks5h://" + socksAt, named, &options, "10.0.0.1", {}, 0, kProxyOnlyName + ":" + port},
        {"socks5h://" + socksAt, literal, &none, "", ClientError::RefusedHost, 0, ""},
        {"socks5://" + socksAt, named, &options, "127.0.0.1", {}, 1, "127.0.0.1:" + port},
        {"socks5://" + socksAt, named, &options, "10.0.0.1", ClientError::RefusedHost, 1, ""},
        {"socks5://" + socksAt, named, &options, "", boost::asio::error::host_not_found, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proxy + " " + c.url + " resolving to " + c.resolvesHereTo);
        set("all_proxy", c.proxy);
        std::map<std::string, std::string> known;
        if (*c.resolvesHereTo)
            known[kProxyOnlyName] = c.resolvesHereTo;
        Lookups lookups(known);
        const auto heard = proxy.lines().size() + socks.targets().size();
        const auto page = fetchPage(c.url, *c.options);
        EXPECT_EQ(page.error(), c.error);
        EXPECT_EQ(lookups.asked(), c.lookups);
        if (c.proxyHeard.empty())
            EXPECT_EQ(proxy.lines().size() + socks.targets().size(), heard);
        else
            EXPECT_EQ(socks.targets().back(), c.proxyHeard);
    }
}

// Credentials go to the proxy and never into a reason; the proxy's refusal is named as
// the proxy's, for a tunnel and for a plain request alike.
TEST_F(ProxyEnvironment, CredentialsGoToAnHttpProxyAndItsRefusalIsItsOwn)
{
    TinyProxy guarded("Basic dXNlcjpzM2NyZXQ="); // user:s3cret
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "https" : "http");
        auto site = startSite(tls);
        const std::string url = site->base() + site->listPath("anna");
        set(tls ? "https_proxy" : "http_proxy", "http://user:s3cret@" + guarded.address());
        ASSERT_TRUE(fetchPage(url));
        EXPECT_EQ(site->requests().size(), 1u);

        set(tls ? "https_proxy" : "http_proxy", "http://user:wrong@" + guarded.address());
        const auto refused = fetchPage(url);
        EXPECT_EQ(refused.error(), ClientError::ProxyRefused);
        EXPECT_EQ(refused.reason(), "127.0.0.1: refused by the proxy");
        EXPECT_EQ(refused.kind(), FailureKind::Proxy);
        EXPECT_EQ(site->requests().size(), 1u);
    }
}

TEST_F(ProxyEnvironment, SocksProxiesCarryTlsAndSayTheirRefusal)
{
    SocksProxy socks("user", "s3cret");
    for (const std::string scheme : {"socks5", "socks5h"}) {
        for (const bool tls : {false, true}) {
            SCOPED_TRACE(scheme + (tls ? " https" : " http"));
            auto site = startSite(tls);
            set("all_proxy", scheme + "://user:s3cret@" + socks.address());
            PageOptions options;
            options.allowAddress = loopbackOnly;
            const auto page = fetchPage(site->base() + site->listPath("anna"), options);
            ASSERT_TRUE(page);
            EXPECT_NE(page->body.find("class=\"username\">anna<"), std::string::npos);
            EXPECT_EQ(socks.targets().back(), "127.0.0.1:" + std::to_string(site->port()));
        }
    }
    set("all_proxy", "socks5h://user:wrong@" + socks.address());
    auto site = startSite(false);
    const auto refused = fetchPage(site->base() + site->listPath("anna"));
    EXPECT_EQ(refused.error(), ClientError::ProxyRefused);
    EXPECT_EQ(refused.reason(), "127.0.0.1: refused by the proxy");
}

// What whoever judges a host before a request needs to know of the proxy it goes through.
TEST_F(ProxyEnvironment, ChoiceSaysWhoResolvesNames)
{
    struct Case {
        const char* proxy;
        bool used;
        bool resolvesNames;
        bool noLocalLookup;
    };
    const Case cases[] = {
        {"", false, false, false},
        {"127.0.0.1:3128", true, true, false},
        {"http://127.0.0.1:3128", true, true, false},
        {"https://127.0.0.1:3128", true, true, false},
        {"socks5://127.0.0.1:1080", true, false, false},
        {"socks5h://127.0.0.1:1080", true, true, true},
        {"SOCKS4A://127.0.0.1:1080", true, true, true},
    };
    const auto target = Url::tryParse("http://pics.glimmet.test/a.jpg");
    ASSERT_TRUE(target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proxy);
        set("http_proxy", c.proxy);
        const ProxyChoice choice = proxyFor(*target);
        EXPECT_EQ(bool(choice), c.used);
        EXPECT_FALSE(choice.unsupported);
        EXPECT_EQ(choice.resolvesNames, c.resolvesNames);
        EXPECT_EQ(choice.noLocalLookup, c.noLocalLookup);
    }
    set("http_proxy", "socks5h://127.0.0.1:1080");
    set("no_proxy", "10.0.0.0/8");
    EXPECT_FALSE(proxyFor(*Url::tryParse("http://10.1.2.3/a.jpg")));
    EXPECT_TRUE(proxyFor(*target));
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
        // Address ranges, as curl reads them: literal hosts only, same family.
        {"10.0.0.0/8", "10.20.30.40", true},
        {"10.0.0.0/8", "11.0.0.1", false},
        {"x.org, 192.168.0.0/16", "192.168.7.1", true},
        {"172.16.0.0/12", "172.31.255.255", true},
        {"172.16.0.0/12", "172.32.0.1", false},
        {"0.0.0.0/0", "93.184.216.34", true},
        {"127.0.0.1/32", "127.0.0.1", true},
        {"127.0.0.1/32", "127.0.0.2", false},
        {"fd00::/8", "fd12::1", true},
        {"fd00::/8", "fe80::1", false},
        {"10.0.0.0/8", "::ffff:10.0.0.1", false},
        {"10.0.0.0/8", "ten.example", false},
        {"10.0.0.0/33", "10.0.0.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.host);
        EXPECT_EQ(bypassesProxy(c.list, c.host), c.bypass);
    }
}

} // namespace
