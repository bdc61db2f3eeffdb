// The sample site must serve pages the scraper's patterns read, and inject its faults.
#include "core/http/client.h"
#include "testing/sample-site/sample_site.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using sample_site::Fault;
using sample_site::SampleSite;

namespace {

// The scraper's patterns, searched as it does: Perl syntax, "." matches line breaks.
std::string capture(const std::string& text, const std::string& pattern, std::size_t from = 0,
                    std::size_t* end = nullptr)
{
    // Returns group 1 of the first match at or after offset from, or an empty string when nothing
    // matches. A miss and an empty capture look the same. When given, end receives the match's end
    // as an offset into the whole text.
    const boost::regex re(pattern, boost::regex::perl);
    boost::smatch match;
    if (!boost::regex_search(text.begin() + static_cast<long>(from), text.end(), match, re, boost::match_default))
        return {};
    if (end)
        *end = static_cast<std::size_t>(match[0].second - text.begin());
    return match[1];
}

// A class attribute whose quoted value is exactly "photo", then the first href after the nearest
// following "<a". The lazy ".*?" keeps each match on the closest link.
const char* const kPhotoLink = R"re(class[^=]*=[^"]*"photo"[^>]*>.*?<a.*?href[^=]*=[^"]*"([^"]*)")re";
// href must come before rel="next" inside the same tag.
const char* const kNextLink = R"re(<a[^>]*href="([^"]*?)"[^>]*rel="next"[^>]*?>)re";
const char* const kUserName = R"re(class[^=]*=[^"]*"username"[^>]*>([^<]+)<)re";

// Any response the client returns no page for, such as the 500 fault below or an unknown user,
// comes back as "<failed>".
std::string fetch(const std::string& url)
{
    const auto page = brevane::http::get(url, brevane::http::Request());
    return page ? page->body : "<failed>";
}

class SampleSiteTest : public testing::Test {
protected:
    // The site starts before every test, so each test gets a freshly started site.
    void SetUp() override { site.start(); }
    SampleSite site{{{{"alice", 45}, {"bob_2", 0}}, 20, 0, 3, 0}};
};

// Follows the next links from the first list page and collects photo links in page order. With at
// most 20 a page, alice's links span exactly 3 pages, and together they must equal photoPath of
// every id in photoIds order.
TEST_F(SampleSiteTest, ListPagesLinkEveryPhotoNewestFirst)
{
    std::vector<std::string> links;
    std::string page = site.listPath("alice");
    int pages = 0;
    while (!page.empty()) {
        const std::string html = fetch(site.base() + page);
        EXPECT_EQ(capture(html, kUserName), "alice");
        std::size_t at = 0;
        int onPage = 0;
        // capture writes the match end back into at, so each search resumes after the previous
        // link; an empty capture ends the page.
        for (std::string link; !(link = capture(html, kPhotoLink, at, &at)).empty(); ++onPage)
            links.push_back(link);
        EXPECT_LE(onPage, 20);
        page = capture(html, kNextLink);
        ++pages;
    }
    EXPECT_EQ(pages, 3);
    std::vector<std::string> expected;
    for (const auto& id : site.photoIds("alice"))
        expected.push_back(site.photoPath(id));
    EXPECT_EQ(links, expected);

    const std::string empty = fetch(site.base() + site.listPath("bob_2"));
    EXPECT_EQ(capture(empty, kPhotoLink), "");
    EXPECT_EQ(capture(empty, kNextLink), "");
    EXPECT_EQ(fetch(site.base() + site.listPath("nobody")), "<failed>");
}

TEST_F(SampleSiteTest, PhotoPagesCarryEveryField)
{
    for (const auto& id : site.photoIds("alice")) {
        const std::string html = fetch(site.base() + site.photoPath(id));
        const std::string pic = site.base() + "/pic/" + id;
        // The trailing run of digits and underscores in the canonical href must be the id.
        EXPECT_EQ(capture(html, R"re(<link .*?rel="canonical".*?href="[^"]*?([\d_]+)")re"), id);
        EXPECT_EQ(capture(html, R"re(<title>.*?@(\w+))re"), "alice");
        EXPECT_FALSE(capture(html, R"re(<span.*?class="filter".*?>.*?(\w+))re").empty());
        EXPECT_EQ(capture(html, R"re(<meta.*?property="og:url".*?content="([^"]*?)")re"),
                  site.base() + site.photoPath(id));
        // Orig and Mid are built here from /pic/<id>, while Thumb and Large are checked against
        // the site's own path helpers.
        EXPECT_EQ(capture(html, R"re(<a.*?href="([^"]*?)"[^>]*?>Orig<)re"), pic + "_o.jpg");
        EXPECT_EQ(capture(html, R"re(<a.*?href="([^"]*?)"[^>]*?>Thumb<)re"), site.base() + site.thumbnailPath(id));
        EXPECT_EQ(capture(html, R"re(<a.*?href="([^"]*?)"[^>]*?>Mid<)re"), pic + "_m.jpg");
        EXPECT_EQ(capture(html, R"re(<a.*?href="([^"]*?)"[^>]*?>Large<)re"), site.base() + site.largePicturePath(id));
        EXPECT_EQ(capture(html, kUserName), "alice");
        // A caption between two bars.
        const std::string title = capture(html, R"re(<title>(.*)</title>)re");
        // A title has exactly two '|' characters.
        EXPECT_EQ(std::count(title.begin(), title.end(), '|'), 2) << title;
    }
}

// Served pictures must equal the bytes the site builds in memory, have the exact sizes 200 KiB and
// 4 KiB, and start and end with the JPEG start and end markers. Sites built from the same options
// give the same ids and bytes, and changing one value gives other ids.
TEST_F(SampleSiteTest, PicturesAreDeterministicJpegs)
{
    const auto ids = site.photoIds("alice");
    const std::string large = fetch(site.base() + site.largePicturePath(ids[0]));
    const std::string thumb = fetch(site.base() + site.thumbnailPath(ids[0]));
    EXPECT_TRUE(large == site.largePictureBytes(ids[0]));
    EXPECT_TRUE(thumb == site.thumbnailBytes(ids[0]));
    EXPECT_EQ(large.size(), 200u * 1024);
    EXPECT_EQ(thumb.size(), 4u * 1024);
    for (const auto* bytes : {&large, &thumb}) {
        EXPECT_EQ(bytes->substr(0, 2), "\xFF\xD8");
        EXPECT_EQ(bytes->substr(bytes->size() - 2), "\xFF\xD9");
    }
    EXPECT_NE(site.largePictureBytes(ids[1]), large);

    // Never started: ids and picture bytes are built without serving.
    SampleSite same({{{"alice", 45}}, 20, 0, 3, 0});
    SampleSite other({{{"alice", 45}}, 20, 0, 4, 0});
    EXPECT_EQ(same.photoIds("alice"), ids);
    EXPECT_TRUE(same.largePictureBytes(ids[0]) == large);
    EXPECT_NE(other.photoIds("alice"), ids);
}

TEST_F(SampleSiteTest, NewPhotosComeOnTop)
{
    const auto before = site.photoIds("alice");
    site.addPhotos("alice", 2);
    const auto after = site.photoIds("alice");
    ASSERT_EQ(after.size(), before.size() + 2);
    // The two new ids come first, and the old ones follow in their old order.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin() + 2));
    site.addUser("carol", 1);
    const std::string html = fetch(site.base() + site.listPath("carol"));
    // A user added while the site runs is served at once, with its photo on the list page.
    EXPECT_EQ(capture(html, kPhotoLink), site.photoPath(site.photoIds("carol")[0]));
}

// A fault with times = 2 fails exactly the first two requests to the path, and the third is
// served. The query string does not stop the fault from matching.
TEST_F(SampleSiteTest, FaultsApplyAsOftenAsAskedAndRequestsAreRecorded)
{
    site.serve("/feed.xml", "text/xml", "<feed/>");
    Fault down;
    down.status = 500;
    down.times = 2;
    site.setFault("/feed.xml", down);
    EXPECT_EQ(fetch(site.base() + "/feed.xml?x=1"), "<failed>");
    EXPECT_EQ(fetch(site.base() + "/feed.xml"), "<failed>");
    EXPECT_EQ(fetch(site.base() + "/feed.xml"), "<feed/>");

    brevane::http::Request post;
    post.method = "POST";
    post.content = "a=1&b=2";
    brevane::http::get(site.base() + "/collect?v=1", post);
    const auto requests = site.requests();
    // Failed requests are recorded too: three GETs and the POST make 4.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].path, "/feed.xml");
    // path drops the query string, target keeps it.
    EXPECT_EQ(requests[0].target, "/feed.xml?x=1");
    // 11 characters: the four of the blank line ending the headers, then the seven of the body.
    EXPECT_EQ(requests[3].raw.substr(requests[3].raw.size() - 11), "\r\n\r\na=1&b=2");
    site.clearRequests();
    EXPECT_TRUE(site.requests().empty());
}

TEST_F(SampleSiteTest, StopsWhileConnectionsAreHeld)
{
    site.serve("/held", "text/plain", "x");
    Fault hold;
    hold.keepOpen = true;
    // The answer waits 60 s before its headers, so only stop can end the connection within the
    // test.
    hold.headerDelayMs = 60000;
    site.setFault("/held", hold);
    std::thread client([&] { fetch(site.base() + "/held"); });
    // Recorded on arrival, before the answer's delay begins.
    while (site.requests().empty())
        std::this_thread::yield();
    const auto started = std::chrono::steady_clock::now();
    site.stop();
    // Measured after the request has arrived, so this times stop alone and not the client's
    // connect.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    client.join();
}

} // namespace
