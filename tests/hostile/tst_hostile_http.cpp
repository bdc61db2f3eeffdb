// Page requests and downloads against a site that misbehaves on purpose, over plain HTTP
// and over TLS: they end within their time-outs, never read a local file and never reach
// a host the site points at.
#include "hostile_support.h"
#include "raw_site.h"

#include "core/http/download_service.h"
#include "core/http/downloader_instance.h"
#include "core/http/client.h"
#include "core/http/fetch_page.h"
#include "core/http/url.h"

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

namespace fs = std::filesystem;
namespace http = brevane::http;
using namespace hostile;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<const sample_site::TlsIdentity> identityFor(bool tls)
{
    // Trusted before any client reads its trust store, whichever scheme runs first.
    auto identity = sample_site::trustedLoopbackIdentity();
    return tls ? identity : nullptr;
}

// `head`, then `filler` repeated until the client goes.
Script endless(std::string head, const std::string& filler)
{
    std::string block;
    while (block.size() < (1u << 20))
        block += filler;
    return [head = std::move(head), block](Connection& peer) {
        if (peer.send(head))
            while (peer.send(block)) {
            }
    };
}

struct Sites {
    explicit Sites(bool tls) : site(identityFor(tls))
    {
        shortenTimeouts();
        writeFile(secret, "local secret bytes");
        for (int i = 0; i < 21; ++i)
            site.on("/chain/" + std::to_string(i), redirect(site.base() + "/chain/" + std::to_string(i + 1)));
        site.on("/chain/21", page("end of the chain"));
        site.on("/loop/a", redirect(site.base() + "/loop/b", 301));
        site.on("/loop/b", redirect(site.base() + "/loop/a"));
        site.on("/to-file", redirect("file://" + secret.string()));
        site.on("/to-other", redirect(other.base() + "/x"));
        site.on("/to-other-by-name", redirect("http://LocalHost:" + std::to_string(other.port()) + "/x", 301));
        site.on("/to-https", redirect("https://127.0.0.1:" + std::to_string(other.port()) + "/x"));
        site.on("/to-scheme-relative", redirect("//127.0.0.1:" + std::to_string(other.port()) + "/x"));
        site.on("/to-userinfo", redirect(site.base() + "@127.0.0.1:" + std::to_string(other.port()) + "/x"));
        // Relative locations and the other redirect statuses, on the site.
        site.on("/see-other", redirect("/chain/21", 303));
        site.on("/deep/temporary", redirect("../chain/21", 307));
        site.on("/permanent", redirect("chain/21?", 308));
        site.on("/no-location", raw("HTTP/1.0 302 Found\r\nContent-Length: 0\r\n\r\n"));
        site.on("/endless-header-slow", endlessHeader(50));
        site.on("/endless-header-fast", endlessHeader(0));
        site.on("/silence", silence());
        site.on("/garbage", raw("HELLO THERE\r\n\r\nnot http at all"));
        site.on("/trickle", trickle(200));
        site.on("/endless-body", [](Connection& peer) {
            const std::string block(1 << 20, 'b');
            if (peer.send("HTTP/1.0 200 OK\r\n\r\n"))
                while (peer.send(block)) {
                }
        });
        // Framing that never ends: a chunk-size line, a chunk, a trailer.
        site.on("/endless-chunk-line", endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;", "x"));
        site.on("/endless-chunk", endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFF\r\n", "x"));
        site.on("/endless-trailer",
                endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n", "X-T: t\r\n"));
        // Redirect and error bodies that never finish, well within each read's time-out.
        site.on("/redirect-trickle",
                trickle(200, "HTTP/1.1 302 Found\r\nLocation: /chain/21\r\nContent-Length: 100000\r\n\r\n"));
        site.on("/error-trickle", trickle(200, "HTTP/1.1 404 Not Found\r\nContent-Length: 100000\r\n\r\n"));
        site.on("/long-header-line", raw("HTTP/1.1 200 OK\r\nX-Long: " + std::string(150u << 10, 'l') + "\r\n\r\n"));
        site.on("/huge-length", raw("HTTP/1.0 200 OK\r\nContent-Length: 10000000000000\r\n\r\nshort body"));
    }

    RawSite site;
    RawSite other; // stands for any host the site should not make us contact
    TempDir temp;
    fs::path secret = temp.path() / "secret.jpg";
};

// Every test runs over plain HTTP and over TLS.
class HostileHttp : public testing::TestWithParam<bool> {
protected:
    Sites sites{GetParam()};
};

struct Case {
    const char* path;
    bool accepted;
};

// Redirect chains stop after 20, loops end; file: and https: targets, other hosts and
// redirects without a usable address are refused; stalled answers end within the time-outs.
TEST_P(HostileHttp, PageRequestsEndAndStayOnTheSite)
{
    const Case cases[] = {
        {"/chain/1", true},  // 20 redirects
        {"/chain/0", false}, // 21
        {"/see-other", true},
        {"/deep/temporary", true},
        {"/permanent", true},
        {"/loop/a", false},
        {"/to-file", false},
        {"/to-other", false},
        {"/to-other-by-name", false},
        {"/to-https", false},
        {"/to-scheme-relative", false},
        {"/to-userinfo", false},
        {"/no-location", false},
        {"/endless-header-slow", false},
        {"/endless-header-fast", false},
        {"/silence", false},
        {"/garbage", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string url = sites.site.base() + c.path;
        auto result = within<std::pair<bool, std::string>>(kTimeout + kSlack, [url] {
            const auto page = http::fetchPage(url);
            return std::pair{static_cast<bool>(page), page ? page->body : std::string("untouched")};
        });
        ASSERT_TRUE(result) << "hung";
        EXPECT_EQ(result->first, c.accepted);
        EXPECT_EQ(result->second, c.accepted ? "end of the chain" : "untouched");
    }
    const auto targets = sites.site.targets();
    EXPECT_LE(
        std::count_if(targets.begin(), targets.end(), [](const std::string& t) { return t.rfind("/loop/", 0) == 0; }),
        21);
    EXPECT_EQ(sites.other.connections(), 0);
}

// An announced length beyond the cap is refused before anything is read or allocated.
TEST_P(HostileHttp, HugeAnnouncedLengthIsRefused)
{
    EXPECT_EQ(http::fetchPage(sites.site.base() + "/huge-length").error(), http::ClientError::TooLarge);
}

// A body without end is not kept in memory without end, and is no page.
TEST_P(HostileHttp, EndlessPageFailsAtItsCap)
{
    http::setPageTimeouts(kTimeout, 120s); // the size ends it, not the time
    const std::string url = sites.site.base() + "/endless-body";
    auto error = within<boost::system::error_code>(60s, [url] { return http::fetchPage(url).error(); });
    shortenTimeouts();
    ASSERT_TRUE(error) << "hung";
    EXPECT_EQ(*error, http::ClientError::TooLarge);
}

// Every byte counts against a cap, framing and header section too: a chunk-size line, a
// chunk or a trailer that never ends, or a header section without end, fails at its cap
// rather than growing memory (or waiting out the time-outs).
TEST_P(HostileHttp, EndlessFramingFailsAtItsCap)
{
    http::setPageTimeouts(120s, 120s); // the size ends it, not the time
    // A header line longer than libcurl takes is over its cap too, not "out of memory".
    for (const char* path :
         {"/endless-chunk-line", "/endless-chunk", "/endless-trailer", "/endless-header-fast", "/long-header-line"}) {
        SCOPED_TRACE(path);
        const std::string url = sites.site.base() + path;
        auto error = within<boost::system::error_code>(60s, [url] { return http::fetchPage(url).error(); });
        ASSERT_TRUE(error) << "hung";
        EXPECT_EQ(*error, http::ClientError::TooLarge);
        EXPECT_EQ(http::failureReason(*error), "over its size cap");
    }
    shortenTimeouts();
}

// A body that keeps coming a byte at a time, each byte well within the read time-out,
// still ends: a page is not waited for without end.
TEST_P(HostileHttp, TricklingPageEnds)
{
    const std::string url = sites.site.base() + "/trickle";
    auto result = within<bool>(2 * kTimeout + kSlack, [url] {
        http::fetchPage(url);
        return true;
    });
    EXPECT_TRUE(result) << "hung";
}

// A redirect's or an error's body is not read without end: the redirect is followed and
// the status reported once its short budget is spent.
TEST_P(HostileHttp, RedirectAndErrorBodiesDoNotHoldTheRequest)
{
    const struct {
        const char* path;
        boost::system::error_code error;
    } cases[] = {
        {"/redirect-trickle", {}},
        {"/error-trickle", http::statusError(404)},
    };
    http::setPageTimeouts(10s, kTimeout); // the open budget covers the drain and the next hop
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string url = sites.site.base() + c.path;
        auto result = within<std::pair<boost::system::error_code, std::string>>(kTimeout + kSlack, [url] {
            const auto page = http::fetchPage(url);
            return std::pair{page.error(), page ? page->body : std::string()};
        });
        ASSERT_TRUE(result) << "hung";
        EXPECT_EQ(result->first, c.error);
        EXPECT_EQ(result->second, c.error ? "" : "end of the chain");
    }
    shortenTimeouts();
}

// Any body slower than the low-speed limit ends, and says why; one just above it does not.
TEST_P(HostileHttp, SlowBodiesEndAtTheLowSpeedLimit)
{
    sites.site.on("/steady", [](Connection& peer) {
        // 24 KiB over about 3 s: 8 KiB a second.
        if (!peer.send("HTTP/1.1 200 OK\r\nContent-Length: 24576\r\n\r\n"))
            return;
        for (int i = 0; i < 12 && peer.send(std::string(2048, 's')) && peer.pause(250); ++i) {
        }
    });
    http::Request request;
    request.openTimeout = request.readTimeout = 30s; // only the low-speed limit can end them
    request.lowSpeedLimit = 1024;
    request.lowSpeedTime = 1s;
    request.sameHostRedirects = true;
    const struct {
        const char* path;
        boost::system::error_code error;
    } cases[] = {
        {"/trickle", http::ClientError::TooSlow},
        {"/redirect-trickle", http::ClientError::TooSlow},
        {"/error-trickle", http::ClientError::TooSlow},
        {"/steady", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string url = sites.site.base() + c.path;
        auto result = within<http::Result<http::Page>>(20s, [url, request] { return http::get(url, request); });
        ASSERT_TRUE(result) << "hung";
        EXPECT_EQ(result->error(), c.error);
        if (c.error)
            EXPECT_EQ(result->reason(), "too slow (the answer kept stalling)");
        else
            EXPECT_EQ((**result).body.size(), 24576u);
    }
}

// Where an answer ends must be known: lengths that differ are refused (the same length
// given twice is no conflict), rather than the last one believed.
TEST_P(HostileHttp, DifferingLengthsAreRefused)
{
    const std::string rest(4097, 'r');
    const struct {
        const char* fields;
        bool accepted;
    } cases[] = {
        {"Content-Length: 4102\r\nContent-Length: 5\r\n", false},
        {"Content-Length: 5\r\nContent-Length: 4102\r\n", false},
        {"Content-Length: 5, 4102\r\n", false},
        {"Content-Length: 5\r\nContent-Length: 5\r\n", true},
        {"Content-Length: 5\r\n", false}, // and a body beyond it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        const bool twice = std::string(c.fields).find("5\r\nContent-Length: 5") != std::string::npos;
        sites.site.on("/lengths",
                      raw(std::string("HTTP/1.1 200 OK\r\n") + c.fields + "\r\nfirst" + (twice ? "" : rest)));
        const auto page = http::fetchPage(sites.site.base() + "/lengths");
        EXPECT_EQ(page.error(), c.accepted ? boost::system::error_code() : http::ClientError::BadResponse);
        EXPECT_EQ(page ? page->body : "", c.accepted ? "first" : "");
    }
}

// An answer nobody asked for, sent after the one asked for on a kept connection, is never
// taken for the next request's answer: that request goes on a connection of its own.
TEST_P(HostileHttp, AStrayAnswerIsNotTakenForTheNext)
{
    auto straySent = std::make_shared<std::promise<void>>();
    sites.site.on("/first", [straySent](Connection& peer) {
        if (!peer.send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst") || !peer.pause(100))
            return;
        peer.send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstray");
        straySent->set_value();
        while (!peer.nextRequest().empty())
            peer.send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecond");
    });
    sites.site.on("/second", page("second"));
    const auto first = http::fetchPage(sites.site.base() + "/first");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body, "first");
    ASSERT_EQ(straySent->get_future().wait_for(10s), std::future_status::ready);
    const auto second = http::fetchPage(sites.site.base() + "/second");
    ASSERT_TRUE(second) << second.reason();
    EXPECT_EQ(second->body, "second");
    EXPECT_EQ(sites.site.connections(), 2);
}

struct DownloadOutcome {
    http::DownloadState state = http::Failed;
    boost::system::error_code error;
    std::string bytes;
    bool fileExists = false;
};

DownloadOutcome download(const std::string& url, const fs::path& path, std::chrono::milliseconds limit)
{
    auto done = std::make_shared<std::promise<http::DownloadState>>();
    auto error = std::make_shared<boost::system::error_code>(); // set before the last report
    http::DownloadCallbacks callbacks;
    callbacks.failed = [error](const boost::system::error_code& why) { *error = why; };
    callbacks.stateChanged = [done](http::DownloadState state) {
        if (state != http::Started)
            done->set_value(state);
    };
    DownloadOutcome outcome;
    if (!http::startDownload(http::createDownloadService(), url, path, callbacks))
        return outcome;
    auto future = done->get_future();
    if (future.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "download hung: " << url;
        return outcome;
    }
    outcome.state = future.get();
    outcome.error = *error;
    // The file is settled once the handler that made the last report has returned.
    std::promise<void> drained;
    boost::asio::post(*http::createDownloadService()->ioService(), [&drained] { drained.set_value(); });
    drained.get_future().wait();
    outcome.fileExists = fs::exists(path);
    outcome.bytes = readFile(path);
    return outcome;
}

TEST_P(HostileHttp, DownloadsFailAndLeaveNothing)
{
    for (const char* path :
         {"/chain/0", "/loop/a", "/to-file", "/to-other", "/to-other-by-name", "/to-https", "/to-scheme-relative",
          "/to-userinfo", "/no-location", "/endless-header-slow", "/endless-header-fast", "/silence", "/garbage"}) {
        SCOPED_TRACE(path);
        const fs::path target = sites.temp.path() / "picture.jpg";
        const auto outcome = download(sites.site.base() + path, target, kTimeout + kSlack);
        EXPECT_EQ(outcome.state, http::Failed);
        EXPECT_FALSE(outcome.fileExists);
        EXPECT_NE(outcome.bytes, readFile(sites.secret));
    }
    // Nothing but the secret is left in the folder: no file under its name, no temporary.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(sites.temp.path()))
        ++files;
    EXPECT_EQ(files, 1);
    EXPECT_EQ(sites.other.connections(), 0);
}

TEST_P(HostileHttp, EndlessFramingFailsADownloadAtItsCap)
{
    http::DownloaderInstance::setTimeouts(120s, 120s);
    for (const char* path : {"/endless-chunk-line", "/endless-trailer", "/endless-header-fast"}) {
        SCOPED_TRACE(path);
        const auto outcome = download(sites.site.base() + path, sites.temp.path() / "picture.jpg", 60s);
        EXPECT_EQ(outcome.state, http::Failed);
        EXPECT_EQ(outcome.error, http::ClientError::TooLarge);
        EXPECT_FALSE(outcome.fileExists);
    }
    shortenTimeouts();
}

TEST_P(HostileHttp, TricklingDownloadEnds)
{
    const auto outcome =
        download(sites.site.base() + "/trickle", sites.temp.path() / "picture.jpg", 2 * kTimeout + kSlack);
    EXPECT_EQ(outcome.state, http::Failed);
    EXPECT_FALSE(outcome.fileExists);
}

// From http a page may send us up to https on the same host; from https never down to
// http, and a page of an https site is never fetched over http in its place.
TEST(HostileTls, RedirectsGoUpToHttpsOnTheSameHostOnly)
{
    shortenTimeouts();
    RawSite site(sample_site::trustedLoopbackIdentity()); // TLS and plain HTTP on one port
    const std::string plain = "http://127.0.0.1:" + std::to_string(site.port());
    const std::string secure = "https://127.0.0.1:" + std::to_string(site.port());
    site.on("/page", page("the page"));
    site.on("/up", redirect(secure + "/page"));
    site.on("/down", redirect(plain + "/page"));
    struct Step {
        std::string url;
        boost::system::error_code error;
    };
    const Step steps[] = {
        {plain + "/up", {}},
        {secure + "/down", http::ClientError::InsecureRedirect},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.url);
        const auto page = http::fetchPage(step.url);
        EXPECT_EQ(page.error(), step.error);
        EXPECT_EQ(page ? page->body : "", step.error ? "" : "the page");
    }
    EXPECT_EQ(site.targets(), (std::vector<std::string>{"/up", "/page", "/down"}));
}

INSTANTIATE_TEST_SUITE_P(Schemes, HostileHttp, testing::Bool(),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

} // namespace
