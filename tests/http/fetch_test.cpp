/*
 * Tests fetchPage and get against a local sample site, checking the exact request sent, the
 * headers, body and peer returned, and how each failure is reported. A failed result gives its
 * error code, a kind, a reason and whether an answer had arrived before the failure. fetchPage
 * sends a User-Agent and takes page options, such as an address rule or a stop check. get takes a
 * Request that carries its own time-outs and connection type. setPageTimeouts changes fetchPage's
 * time-outs for the whole process, so the test that lowers them restores them right after its
 * fetch.
 */
#include "core/http/client.h"
#include "core/http/errors.h"
#include "core/http/fetch_page.h"
#include "core/http/user_agent.h"
#include "testing/sample-site/sample_site.h"

#include <boost/asio/error.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace brevane::http;
using sample_site::Fault;
using sample_site::SampleSite;

namespace {

class FetchTest : public testing::Test {
protected:
    void SetUp() override { site.start(); }
    std::string url(const std::string& path) const { return site.base() + path; }

    SampleSite site{{{{"alice", 3}}, 20, 0, 1, 0}};
};

TEST_F(FetchTest, SendsHttp11WithHostUserAgentAndAccept)
{
    // The #top fragment is not sent: the request target in the site's log ends at the query.
    const auto page = fetchPage(url("/n/alice/?page=1#top"));
    ASSERT_TRUE(page);
    const auto& [headers, body, peer] = *page;
    EXPECT_EQ(peer, "127.0.0.1"); // where the answer came from
    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].raw, "GET /n/alice/?page=1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(site.port()) +
                                   "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 7.0; "
                                   "Windows NT 6.0)\r\nAccept: */*\r\n\r\n");
    EXPECT_NE(body.find("class=\"username\">alice<"), std::string::npos);
    EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(headers.find("Content-Type: text/html"), std::string::npos);
    // The headers start with the status line and keep their closing blank line.
    EXPECT_EQ(headers.substr(headers.size() - 4), "\r\n\r\n");
}

TEST_F(FetchTest, FailuresOfTheOpenSayTheirKind)
{
    Fault loop;
    loop.status = 302;
    loop.location = url("/loop");
    site.setFault("/loop", loop);
    Fault toFile;
    toFile.status = 301;
    toFile.location = "file:///etc/passwd";
    site.setFault("/to-file", toFile);
    Fault toHttps;
    toHttps.status = 302;
    toHttps.location = "https://127.0.0.1/";
    site.setFault("/to-https", toHttps);
    Fault unavailable;
    unavailable.status = 503;
    unavailable.retryAfter = "0";
    site.setFault("/busy", unavailable);

    const struct {
        std::string path;
        std::size_t requests;
        FailureKind kind; // what the window tells the person
    } cases[] = {{"/missing", 1, FailureKind::NotFound},
                 {"/busy", 4, FailureKind::SiteError},
                 {"/loop", 21, FailureKind::Other},
                 {"/to-file", 1, FailureKind::RefusedTarget},
                 {"/to-https", 1, FailureKind::RefusedTarget}};
    for (const auto& c : cases) {
        // Each case counts only its own requests.
        site.clearRequests();
        const auto result = fetchPage(url(c.path));
        EXPECT_FALSE(result) << c.path;
        EXPECT_EQ(result.kind(), c.kind) << c.path;
        // Even the 404 counts as not answered. answered is set only when the failure comes after a
        // successful open, as in BodyCutShortIsAFailureAfterTheAnswer.
        EXPECT_FALSE(result.failure().answered) << c.path;
        EXPECT_EQ(site.requests().size(), c.requests) << c.path;
    }
}

TEST_F(FetchTest, ErrorsTellWhyTheOpenFailed)
{
    Fault loop;
    loop.status = 301;
    loop.location = url("/loop");
    site.setFault("/loop", loop);
    EXPECT_EQ(get(url("/missing"), Request()).error(), statusError(404));
    EXPECT_EQ(get(url("/loop"), Request()).error(), ClientError::TooManyRedirects);
    // An ftp address fails without any connection being made.
    EXPECT_EQ(get("ftp://127.0.0.1:1/", Request()).error(), boost::asio::error::operation_not_supported);
}

// Connections are kept for later requests, and the address rule still judges each request
// on the connection it would go out on.
TEST_F(FetchTest, AKeptConnectionIsJudgedAgainForEachRequest)
{
    const std::string page = url("/n/alice/?page=1");
    ASSERT_TRUE(fetchPage(page));
    ASSERT_TRUE(fetchPage(page));
    PageOptions refusing;
    refusing.allowAddress = [](const boost::asio::ip::address&) { return false; };
    // Two fetches share one connection, as the peak of 1 shows. The third is refused by the
    // address rule even with a kept connection available, and sends nothing, so the log stays at
    // 2.
    EXPECT_EQ(fetchPage(page, refusing).error(), ClientError::RefusedHost);
    EXPECT_EQ(site.requests().size(), 2u);
    EXPECT_EQ(site.peakConnections(), 1);
}

TEST_F(FetchTest, OtherSchemesAreRefusedWithoutTraffic)
{
    for (const std::string& address :
         {std::string("file:///etc/hostname"), "ftp://127.0.0.1:" + std::to_string(site.port()) + "/"}) {
        EXPECT_FALSE(fetchPage(address)) << address;
    }
    EXPECT_TRUE(site.requests().empty());
}

TEST_F(FetchTest, RedirectGivesTheOtherPage)
{
    const std::string target = site.listPath("alice");
    for (int status : {301, 302}) {
        Fault moved;
        moved.status = status;
        moved.location = url(target);
        site.setFault("/old", moved);
        site.clearRequests();
        const auto page = fetchPage(url("/old"));
        ASSERT_TRUE(page);
        EXPECT_NE(page->body.find("class=\"username\">alice<"), std::string::npos);
        EXPECT_EQ(page->headers.rfind("HTTP/1.1 200 OK", 0), 0u);
        const auto requests = site.requests();
        ASSERT_EQ(requests.size(), 2u);
        // The second request goes to the redirect's target and sends the User-Agent again.
        EXPECT_EQ(requests[1].target, target);
        EXPECT_NE(requests[1].raw.find("User-Agent: Mozilla/4.0"), std::string::npos);
    }
}

TEST_F(FetchTest, BodiesArriveWhole)
{
    // Explicit length 6, so the zero bytes stay in. The size check catches a body cut at its first
    // zero.
    const std::string withZeros("a\0b\0\0c", 6);
    const std::string big(9 * 1024 * 1024 + 17, 'x'); // above the parser's default limit
    const struct {
        const char* path;
        std::string content;
    } cases[] = {{"/empty", ""}, {"/zeros", withZeros}, {"/big", big}};
    for (const auto& c : cases) {
        site.serve(c.path, "application/octet-stream", c.content);
        const auto page = fetchPage(url(c.path));
        ASSERT_TRUE(page) << c.path;
        EXPECT_EQ(page->body.size(), c.content.size()) << c.path;
        EXPECT_TRUE(page->body == c.content) << c.path;
    }
    const auto id = site.photoIds("alice").front();
    const auto thumbnail = fetchPage(url(site.thumbnailPath(id)));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->body, site.thumbnailBytes(id));
}

TEST_F(FetchTest, InterimContinueAndChunkedBodies)
{
    std::string content(200000, 'c');
    // Every 13th byte takes the low byte of its index, so a misplaced or repeated chunk changes
    // the body.
    for (std::size_t i = 0; i < content.size(); i += 13)
        content[i] = static_cast<char>(i);
    site.serve("/data", "application/octet-stream", content);
    const struct {
        bool interim;
        bool chunked;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        Fault shape;
        // An interim 100 Continue comes before the real answer. The returned headers must still
        // begin with the 200, so the interim is not what comes back.
        shape.interimContinue = c.interim;
        shape.chunked = c.chunked;
        site.setFault("/data", shape);
        const auto page = fetchPage(url("/data"));
        ASSERT_TRUE(page) << c.interim << c.chunked;
        EXPECT_TRUE(page->body == content) << c.interim << c.chunked;
        EXPECT_EQ(page->headers.rfind("HTTP/1.1 200 OK", 0), 0u);
    }
}

TEST_F(FetchTest, BodyEndsAtContentLengthOrAtTheClose)
{
    site.serve("/feed.xml", "text/xml", "<feed/>");
    Fault keepOpen;
    keepOpen.keepOpen = true;
    site.setFault("/feed.xml", keepOpen);
    Request request;
    request.connectionType = "Keep-Alive";
    // The 20-second read time-out is far above the 5-second check, so finishing in time shows the
    // body ended at Content-Length, not at the time-out.
    request.readTimeout = std::chrono::seconds(20);
    const auto started = std::chrono::steady_clock::now();
    const auto kept = get(url("/feed.xml"), request);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, "<feed/>");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    Fault noLength;
    // No length is sent, so the body runs until the site closes.
    noLength.contentLength = -1;
    site.setFault("/feed.xml", noLength);
    const auto toTheClose = fetchPage(url("/feed.xml"));
    ASSERT_TRUE(toTheClose);
    EXPECT_EQ(toTheClose->body, "<feed/>");
}

TEST_F(FetchTest, BodyCutShortIsAFailureAfterTheAnswer)
{
    site.serve("/cut", "text/plain", std::string(1000, 'z'));
    Fault cut;
    cut.closeEarly = true;
    site.setFault("/cut", cut);
    const auto got = get(url("/cut"), Request());
    EXPECT_EQ(got.error(), ClientError::ShortBody);
    // The answer's header had arrived before the body broke, so answered is true, unlike failures
    // of the open.
    EXPECT_TRUE(got.failure().answered);
    const auto page = fetchPage(url("/cut"));
    EXPECT_EQ(page.error(), ClientError::ShortBody);
    EXPECT_EQ(page.reason(), "cut short");
    EXPECT_EQ(page.kind(), FailureKind::Incomplete);
}

TEST_F(FetchTest, TimeOutsEndTheOpenAndTheRead)
{
    site.serve("/slow", "text/plain", "late");
    Request quick;
    quick.openTimeout = std::chrono::milliseconds(300);
    quick.readTimeout = std::chrono::milliseconds(300);

    Fault slowHeader;
    slowHeader.headerDelayMs = 3000;
    site.setFault("/slow", slowHeader);
    // A 3-second header delay against 300 ms times out before any answer. The body delay below
    // times out after one, so answered flips.
    const auto header = get(url("/slow"), quick);
    EXPECT_EQ(header.error(), boost::asio::error::timed_out);
    EXPECT_FALSE(header.failure().answered);

    Fault slowBody;
    slowBody.bodyDelayMs = 3000;
    site.setFault("/slow", slowBody);
    const auto body = get(url("/slow"), quick);
    EXPECT_EQ(body.error(), boost::asio::error::timed_out);
    EXPECT_TRUE(body.failure().answered);
}

TEST_F(FetchTest, UnparsableAddressesFailWithTheirReason)
{
    EXPECT_EQ(fetchPage("not an address").error(), ClientError::BadAddress);
    EXPECT_EQ(fetchPage(url("/a b")).error(), ClientError::BadAddress);
    // A line break inside the address is refused like the space above, before anything is sent.
    EXPECT_EQ(fetchPage(url("/a\r\nX: 1")).error(), ClientError::BadAddress);
    Fault unreadable;
    unreadable.status = 302;
    unreadable.location = "http://[::1/n/alice/";
    site.setFault("/unreadable", unreadable);
    EXPECT_EQ(fetchPage(url("/unreadable")).error(), ClientError::BadAddress);
    // Only the request for /unreadable went out. Its unparsable Location failed without a second
    // request.
    EXPECT_TRUE(site.requests().size() == 1u);
}

// A stop ends a fetch at once, whatever it waits for: a busy site's Retry-After, a
// header or a body that is slow to come.
TEST_F(FetchTest, StopEndsAWaitingFetch)
{
    using namespace std::chrono_literals;
    Fault slowBody;
    slowBody.bodyDelayMs = 60'000;
    site.serve("/wait", "text/plain", "late");
    for (const auto& [name, fault] :
         {std::pair{"retry-after", Fault::busy("60")}, std::pair{"slow header", Fault::slowHeader(60'000)},
          std::pair{"slow body", slowBody}}) {
        site.setFault("/wait", fault);
        site.clearRequests();
        std::atomic<bool> stop{false};
        auto fetched = std::async(std::launch::async, [&] {
            // The second option is checked while the fetch waits, and it ends the fetch once it
            // returns true.
            return fetchPage(url("/wait"), {kPageLimit, [&stop] { return stop.load(); }}).error();
        });
        // Waits until the site has the request, so the stop lands while the fetch is already
        // waiting.
        while (site.requests().empty())
            std::this_thread::sleep_for(5ms);
        stop = true;
        // Far below any of the waits above: only the stop can have ended it.
        ASSERT_EQ(fetched.wait_for(5s), std::future_status::ready) << name;
        EXPECT_EQ(fetched.get(), ClientError::Cancelled) << name;
    }
}

// The open time-out covers the whole chain of redirects, not each hop.
TEST_F(FetchTest, OneOpenDeadlineAcrossRedirects)
{
    setPageTimeouts(std::chrono::milliseconds(900), std::chrono::milliseconds(900));
    for (int hop = 0; hop < 4; ++hop) {
        Fault slow;
        // Each hop holds its header 400 ms, so the four redirects together take 1.6 seconds
        // against a single 900 ms deadline.
        slow.headerDelayMs = 400;
        slow.status = 302;
        slow.location = url("/hop" + std::to_string(hop + 1));
        site.setFault("/hop" + std::to_string(hop), slow);
    }
    site.serve("/hop4", "text/plain", "end");
    const auto page = fetchPage(url("/hop0"));
    // Put back at once, since the setting applies to the whole process.
    setPageTimeouts(std::chrono::seconds(300), std::chrono::seconds(300));
    EXPECT_EQ(page.error(), boost::asio::error::timed_out);
    // Requests go out at about 0, 400 and 800 ms. The deadline falls during the third one's delay,
    // so fewer than four reach the site.
    EXPECT_LT(site.requests().size(), 4u);
}

TEST_F(FetchTest, ClosedPortFails)
{
    SampleSite gone;
    gone.start();
    // Taken while the site runs, so the address names a real port that nothing listens on once the
    // site stops.
    const std::string address = gone.base() + "/";
    gone.stop();
    const auto result = fetchPage(address);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.kind(), FailureKind::Unreachable);
}

TEST_F(FetchTest, ManyThreadsAtOnce)
{
    const auto ids = site.photoIds("alice");
    std::vector<std::thread> threads;
    std::vector<std::string> bodies(12);
    // A vector of int, not of bool, because a vector of bool packs its values into shared words
    // and concurrent writes to neighbouring entries would race.
    std::vector<int> ok(12, 0);
    for (int i = 0; i < 12; ++i)
        threads.emplace_back([&, i] {
            // Twelve threads over the three photos, so each thumbnail is fetched four times at
            // once.
            const auto page = fetchPage(url(site.thumbnailPath(ids[i % ids.size()])));
            ok[i] = static_cast<bool>(page);
            if (page)
                bodies[i] = page->body;
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(ok[i]);
        EXPECT_EQ(bodies[i], site.thumbnailBytes(ids[i % ids.size()]));
    }
}

TEST(UserAgents, Texts)
{
    EXPECT_STREQ(userAgent, "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0)");
    EXPECT_EQ(feedUserAgent(), "brevane(Linux)");
}

} // namespace
