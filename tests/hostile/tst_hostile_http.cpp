// Page requests and downloads against a site that misbehaves on purpose: they end within
// their time-outs, never read a local file and never reach a host the site points at.
#include "hostile_support.h"
#include "raw_site.h"

#include "core/http/download_service.h"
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

struct Sites {
    RawSite site;
    RawSite other; // stands for any host the site should not make us contact
    TempDir temp;
    fs::path secret = temp.path() / "secret.jpg";

    Sites()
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
        site.on("/huge-length", raw("HTTP/1.0 200 OK\r\nContent-Length: 10000000000000\r\n\r\nshort body"));
    }
};

struct Case {
    const char* path;
    bool accepted;
};

// Redirect chains stop after 20, loops end; file: and https: targets, other hosts and
// redirects without a usable address are refused; stalled answers end within the time-outs.
TEST(HostileHttp, PageRequestsEndAndStayOnTheSite)
{
    Sites sites;
    const Case cases[] = {
        {"/chain/1", true},  // 20 redirects
        {"/chain/0", false}, // 21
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
            std::string headers, body = "untouched";
            try {
                const bool ok = static_cast<bool>(http::fetchPage(url, headers, body));
                return std::pair{ok, body};
            } catch (const http::UrlError&) {
                return std::pair{false, body};
            }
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
TEST(HostileHttp, HugeAnnouncedLengthIsRefused)
{
    Sites sites;
    std::string headers, body;
    EXPECT_EQ(http::fetchPage(sites.site.base() + "/huge-length", headers, body).error, http::ClientError::TooLarge);
    EXPECT_EQ(body, "");
}

// A body without end is not kept in memory without end, and is no page.
TEST(HostileHttp, EndlessPageFailsAtItsCap)
{
    Sites sites;
    http::setPageTimeouts(kTimeout, 120s); // the size ends it, not the time
    const std::string url = sites.site.base() + "/endless-body";
    auto error = within<boost::system::error_code>(60s, [url] {
        std::string headers, body;
        return http::fetchPage(url, headers, body).error;
    });
    shortenTimeouts();
    ASSERT_TRUE(error) << "hung";
    EXPECT_EQ(*error, http::ClientError::TooLarge);
}

// A body that keeps coming a byte at a time, each byte well within the read time-out,
// still ends: a page is not waited for without end.
TEST(HostileHttp, TricklingPageEnds)
{
    Sites sites;
    const std::string url = sites.site.base() + "/trickle";
    auto result = within<bool>(2 * kTimeout + kSlack, [url] {
        std::string headers, body;
        http::fetchPage(url, headers, body);
        return true;
    });
    EXPECT_TRUE(result) << "hung";
}

struct DownloadOutcome {
    http::DownloadState state = http::Failed;
    std::string bytes;
    bool fileExists = false;
};

DownloadOutcome download(const std::string& url, const fs::path& path, std::chrono::milliseconds limit)
{
    auto done = std::make_shared<std::promise<http::DownloadState>>();
    http::DownloadCallbacks callbacks;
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
    // The file is settled once the handler that made the last report has returned.
    std::promise<void> drained;
    boost::asio::post(*http::createDownloadService()->ioService(), [&drained] { drained.set_value(); });
    drained.get_future().wait();
    outcome.fileExists = fs::exists(path);
    outcome.bytes = readFile(path);
    return outcome;
}

TEST(HostileHttp, DownloadsFailAndLeaveNothing)
{
    Sites sites;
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

TEST(HostileHttp, TricklingDownloadEnds)
{
    Sites sites;
    const auto outcome =
        download(sites.site.base() + "/trickle", sites.temp.path() / "picture.jpg", 2 * kTimeout + kSlack);
    EXPECT_EQ(outcome.state, http::Failed);
    EXPECT_FALSE(outcome.fileExists);
}

} // namespace
