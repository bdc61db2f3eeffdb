// Writes the seed corpora of the fuzz targets: the sample site's pages, feeds and raw
// answers (fetched over loopback, faults included), stores written from users like the
// site's, and the feed and store fixtures of the tests.
//
//   glimmet_fuzz_seed <source folder> <corpus folder>
//   glimmet_fuzz_seed --large <folder>
// The second form writes only the seeds at the size caps, too large to keep in the tree.
#include "core/site/scrape.h"
#include "core/feeds/limits/feed_limits.h"
#include "core/store/snapshot_format.h"
#include "core/store/store_archive.h"
#include "core/store/users.h"
#include "testing/sample-site/maker_site.h"
#include "testing/sample-site/pages.h"
#include "testing/sample-site/sample_site.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
namespace store = brevane::store;
using boost::asio::ip::tcp;

namespace {

fs::path corpus;

void put(const std::string& target, const std::string& name, const std::string& bytes)
{
    fs::create_directories(corpus / target);
    std::ofstream(corpus / target / name, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The whole answer, header and body, as the site sends it.
std::string rawAnswer(unsigned short port, const std::string& target)
{
    boost::asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    const std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    boost::asio::write(socket, boost::asio::buffer(request));
    std::string answer;
    boost::system::error_code error;
    boost::asio::read(socket, boost::asio::dynamic_buffer(answer), error);
    return answer;
}

std::string bodyOf(const std::string& answer)
{
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

// The raw string literals of a test source: its hand-written feeds.
void rawStringsOf(const fs::path& source, const std::string& target, const std::string& stem)
{
    const std::string text = readFile(source);
    int n = 0;
    for (std::size_t at = text.find("R\"("); at != std::string::npos; at = text.find("R\"(", at + 3)) {
        const auto end = text.find(")\"", at + 3);
        if (end == std::string::npos)
            break;
        put(target, stem + "-" + std::to_string(++n) + ".xml", text.substr(at + 3, end - at - 3));
    }
}

std::string repeat(const std::string& part, std::size_t times)
{
    std::string out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

// `feed` with elements nested right inside its document element, `depth` levels in all.
std::string nestedFeed(const std::string& feed, const std::string& root, int depth)
{
    const auto at = feed.find(">", feed.find("<" + root)) + 1;
    const auto levels = static_cast<std::size_t>(depth - 1);
    return feed.substr(0, at) + repeat("<deep>", levels) + repeat("</deep>", levels) + feed.substr(at);
}

// The two feeds as served, nested exactly to the depth limit and one level past it.
void writeDeepFeeds(const std::string& notification, const std::string& advertisement)
{
    const int limit = brevane::feeds::limits::kFeedDepthLimit;
    for (int depth : {limit, limit + 1}) {
        const std::string name = "deep-" + std::to_string(depth) + ".xml";
        put("notification", name, nestedFeed(notification, "notification", depth));
        put("advertisement", name, nestedFeed(advertisement, "advertisements", depth));
    }
}

// A feed of `head`, a few copies of `item` and `tail`, filled with blanks to the size cap
// exactly. Few elements: a feed of thousands parses too slowly for the fuzzer's time limit.
std::string feedAtTheCap(const std::string& head, const std::string& item, const std::string& tail)
{
    const std::string items = repeat(item, 16);
    const std::size_t room = brevane::feeds::limits::kFeedLimit - head.size() - tail.size();
    return head + items + std::string(room - items.size(), ' ') + tail;
}

void writeLargeFeeds()
{
    put("notification", "at-the-cap.xml",
        feedAtTheCap("<notification><id>9</id><message>m</message><update>",
                     "<entry name=\"linux-64\"><id>2</id><message>A new version.</message>"
                     "<version>1.0.2.0</version><url>http://127.0.0.1/d/</url></entry>\n",
                     "</update></notification>"));
    put("advertisement", "at-the-cap.xml",
        feedAtTheCap("<advertisements><group><product id=\"glimmet\"><context>",
                     "<advertisement id=\"a\" rate=\"3\"><url>http://127.0.0.1/a/</url>"
                     "<text>Text</text><imageurl></imageurl></advertisement>\n",
                     "</context></product></group></advertisements>"));
}

void writeStore(const sample_site::SampleSite& site, const std::vector<std::string>& names, const std::string& name)
{
    store::Users users;
    for (const auto& userName : names) {
        auto user = std::make_shared<store::User::Impl>(userName, site.base() + site.listPath(userName));
        users.append(user);
        for (const auto& id : site.photoIds(userName)) {
            const auto page = bodyOf(rawAnswer(site.port(), site.photoPath(id)));
            auto desc = brevane::site::parsePhotoPage(page);
            user->addPhoto(std::make_shared<store::Photo::Impl>(desc, nullptr,
                                                                "/home/u/Pictures/Glimmet/" + userName + "/t.jpg",
                                                                "/home/u/Pictures/Glimmet/" + userName + "/p.jpg"));
        }
    }
    std::string text;
    if (!store::writeStoreText(users, text))
        return;
    put("store", name, text);
    // The same records as the snapshot a read of that store leaves beside it.
    std::string snapshot;
    const store::SnapshotSource source{store::storeIdentity(text), {}};
    store::encodeSnapshot(source, store::describeUsers(users.records()),
                          [&snapshot](std::string_view piece) { snapshot += piece; });
    put("snapshot", name.substr(0, name.find('.')) + ".snapshot", snapshot);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--large") {
        corpus = argv[2];
        writeLargeFeeds();
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: glimmet_fuzz_seed <source folder> <corpus folder>\n"
                     "       glimmet_fuzz_seed --large <folder>\n";
        return 2;
    }
    const fs::path source = argv[1];
    corpus = argv[2];

    sample_site::Options options;
    options.users = {{"anna", 3}, {"boris_k", 25}, {"\xd0\xbf\xd1\x91\xd1\x82\xd1\x80", 1}};
    options.pageSize = 20;
    options.largeBytes = 600;
    options.thumbnailBytes = 300;
    sample_site::SampleSite site(options);
    site.start();
    sample_site::serveMakerSite(site);
    const auto port = site.port();

    // Pages: list pages (with and without a next page), photo pages, the home page.
    const std::pair<const char*, std::string> pages[] = {
        {"list-first", site.listPath("boris_k")},
        {"list-last", site.listPath("boris_k", 2)},
        {"list-short", site.listPath("anna")},
        {"photo", site.photoPath(site.photoIds("anna").front())},
        {"photo-2", site.photoPath(site.photoIds("boris_k").back())},
        {"home", "/"},
    };
    for (const auto& [name, path] : pages) {
        const auto answer = rawAnswer(port, path);
        put("scrape", std::string(name) + ".html", bodyOf(answer));
        put("http_response", std::string(name) + ".txt", answer);
    }
    put("scrape", "caption.txt", "Anna (@anna) | Coffee and rain | V");
    put("scrape", "address-query.txt", "https://viewer.glimmet.example/n/anna/");
    // A list page whose elements the scans and the patterns read in unusual ways.
    put("scrape", "list-awkward.html", R"(<h1 class="username"></h1><b title="u" class = "username" >anna_b</b>
<div class="photo"><a data-href="x" href="/p/1_1/">a</a></div>
<li class=x data="photo"><a
 href="/p/2_1/?a=1&amp;b=2">b</a></li>
<div class="photo"><a>none</a></div><div class="photo"><a href="/p/3_1/">c</a></div>
<div class="photo big"><a href="/p/4_1/">d</a></div><div CLASS="photo"><A HREF="/p/5_1/">e</A></div>
<a href="/n/anna_b/" rel="prev">Newer</a><a href="/1" class="btn" href="/n/anna_b/?page=2" rel="next">Older</a>
)");

    // Feeds as served, and the hand-written ones of the feed tests.
    const std::string notificationFeed = bodyOf(rawAnswer(port, sample_site::notificationFeedPath));
    const std::string advertisementFeed = bodyOf(rawAnswer(port, sample_site::advertisementFeedPath));
    put("notification", "site.xml", notificationFeed);
    put("advertisement", "site.xml", advertisementFeed);
    writeDeepFeeds(notificationFeed, advertisementFeed);
    rawStringsOf(source / "tests/notification/notification_parse_test.cpp", "notification", "test");
    rawStringsOf(source / "tests/advertisement/pick_test.cpp", "advertisement", "test");
    rawStringsOf(source / "tests/advertisement/feed_parse_test.cpp", "advertisement", "parse-test");

    // Answers the client must cope with.
    sample_site::Fault fault;
    fault.chunked = true;
    site.setFault("/chunked", fault);
    fault = {};
    fault.interimContinue = true;
    site.setFault("/continue", fault);
    fault = {};
    fault.status = 302;
    fault.location = "http://127.0.0.1:1/next?a=b";
    site.setFault("/redirect", fault);
    fault.status = 301;
    fault.location = "file:///etc/passwd";
    site.setFault("/to-file", fault);
    fault = {};
    fault.status = 503;
    fault.retryAfter = "5";
    site.setFault("/busy", fault);
    fault = {};
    fault.contentLength = -1;
    site.setFault("/no-length", fault);
    fault = {};
    fault.closeEarly = true;
    site.setFault("/short", fault);
    for (const char* path : {"/chunked", "/continue", "/redirect", "/to-file", "/busy", "/no-length", "/short"}) {
        site.serve(path, "text/html", "<html>hello</html>");
        put("http_response", std::string(path + 1) + ".txt", rawAnswer(port, path));
    }
    put("http_response", "thumbnail.txt", rawAnswer(port, site.thumbnailPath(site.photoIds("anna").front())));
    put("http_response", "not-found.txt", rawAnswer(port, "/nowhere"));

    // Stores: one small, one with a non-ASCII user, and the tests' hand-written one.
    writeStore(site, {"anna"}, "anna.glimmet.xml");
    writeStore(site, {"anna", "\xd0\xbf\xd1\x91\xd1\x82\xd1\x80"}, "two-users.glimmet.xml");
    for (const auto& entry : fs::directory_iterator(source / "tests/store/fixtures"))
        if (entry.path().extension() == ".xml")
            put("store", entry.path().filename().string(), readFile(entry.path()));

    site.stop();
    return 0;
}
