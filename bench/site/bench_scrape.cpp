// Scraping time per MiB for a list page and a photo page of about 100 KB, and the
// same pages padded to 1 MiB and 4 MiB, against one std::string::find pass over
// the same text for the same anchor strings. Then a hostile list page (one photo
// element and a run of "<a ") against an ordinary list page of the same size, and
// the written list patterns on smaller hostile pages. Last, the pages the scraping tests
// read: their cost per MiB at 4 MiB against the same at 1 MiB, about 1 while it is linear.
#include "testing/oracles/find_first.h"
#include "core/site/scrape.h"
#include "testing/oracles/scrape_patterns.h"
#include "testing/sample-site/pages.h"
#include "tests/site/large_pages.h"

#include <boost/regex.hpp>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace brevane::site;
using namespace brevane::oracles;

namespace {

double secondsOf(const std::function<void()>& work, int minimumRuns = 3)
{
    using clock = std::chrono::steady_clock;
    double best = 1e99;
    const auto start = clock::now();
    for (int run = 0; run < minimumRuns || clock::now() - start < std::chrono::milliseconds(300); ++run) {
        const auto t0 = clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(clock::now() - t0).count());
    }
    return best;
}

std::size_t findPass(const std::string& text, const std::vector<std::string>& anchors)
{
    std::size_t hits = 0;
    for (const auto& anchor : anchors)
        for (auto at = text.find(anchor); at != std::string::npos; at = text.find(anchor, at + 1))
            ++hits;
    return hits;
}

std::string listPageOf(std::size_t size)
{
    sample_site::ListPageInput in;
    in.base = "http://127.0.0.1:8080";
    in.user = "anna_b";
    in.hasNext = true;
    in.nextPath = "/n/anna_b/?page=2";
    for (int i = 0; sample_site::listPage(in).size() < size; ++i)
        in.ids.push_back(std::to_string(1400000000 - i * 1000) + "_" + std::to_string(i % 97));
    return sample_site::listPage(in);
}

// A photo page with its comment list grown to the size: the picture links come after it.
std::string photoPageOf(std::size_t size)
{
    sample_site::PhotoPageInput in;
    in.base = "http://127.0.0.1:8080";
    in.user = "anna_b";
    in.id = "1350000000_4242";
    std::string page = sample_site::photoPage(in);
    const auto at = page.find("<div class=\"sizes\">");
    std::string comments;
    for (int i = 0; page.size() + comments.size() < size; ++i)
        comments += "      <p class=\"comment\"><a href=\"/n/friend" + std::to_string(i % 50) + "/\">friend" +
                    std::to_string(i % 50) + "</a> Nice one! #travel @anna_b</p>\n";
    return page.insert(at, comments);
}

// A photo element followed by "<a " up to the size: no link ever completes.
std::string hostileListPageOf(std::size_t size)
{
    std::string page = "<html><body><div class=\"photo\">";
    page.reserve(size + 3);
    while (page.size() < size)
        page += "<a ";
    return page;
}

// What a list page gives, the way the walk reads it.
std::size_t readList(const std::string& page)
{
    return photoLinks(page).size() + nextPageLink(page).size() + userNameFromPage(page).size();
}

// The same with the written patterns, the way list pages used to be read.
std::size_t readListWithPatterns(const std::string& page)
{
    static const boost::regex photoLink(patterns::photoLink, boost::regex::perl);
    std::size_t found = 0;
    std::string link;
    for (std::size_t position = 0; searchFirst(page, position, photoLink, link, position);)
        ++found;
    return found + findFirst(page, 0, std::string(patterns::nextPage)).size() +
           findFirst(page, 0, std::string(patterns::userName)).size();
}

void row(const char* what, const std::string& page, double seconds, double baseline, const char* baselineName = "find")
{
    const double mib = static_cast<double>(page.size()) / (1 << 20);
    std::printf("%-34s %9.2f KiB %10.3f ms/MiB %10.3f ms/MiB %-6s x%.1f\n", what, page.size() / 1024.0,
                seconds * 1e3 / mib, baseline * 1e3 / mib, baselineName, seconds / baseline);
}

void hostileRows()
{
    std::printf("\n%-34s %13s %17s %21s %s\n", "hostile list page", "size", "read", "ordinary page", "ratio");
    const std::size_t size = 3u << 20;
    const std::string ordinary = listPageOf(size);
    const std::string hostile = hostileListPageOf(ordinary.size());
    std::size_t found = 0;
    const double ordinaryTime = secondsOf([&] { found += readList(ordinary); });
    const double hostileTime = secondsOf([&] { found += readList(hostile); });
    row("hostile vs ordinary (scans)", hostile, hostileTime, ordinaryTime, "ordin.");
    std::printf("  %.1f ms for the hostile page of %.2f MiB\n", hostileTime * 1e3, hostile.size() / double(1 << 20));

    std::printf("\n%-34s %13s %17s %21s %s\n", "hostile list page", "size", "patterns", "scans", "ratio");
    for (const std::size_t small : {64u << 10, 128u << 10, 256u << 10, 512u << 10}) {
        const std::string page = hostileListPageOf(small);
        const double scans = secondsOf([&] { found += readList(page); });
        const double written = secondsOf([&] { found += readListWithPatterns(page); }, 1);
        row("written patterns vs scans", page, written, scans, "scans");
    }
    if (found == 1)
        std::printf("(%zu)\n", found); // keeps the reads from being dropped
}

// Reading at 4 MiB against reading at 1 MiB, each per MiB: the 1 MiB time is scaled by the
// size ratio so that row() shows both per MiB of the large page.
void linearRows()
{
    std::printf("\n%-34s %13s %17s %21s %s\n", "tests' large pages", "size", "at 4 MiB", "at 1 MiB", "ratio");
    std::size_t found = 0;
    const auto scaled = [](double seconds, const std::string& small, const std::string& large) {
        return seconds * static_cast<double>(large.size()) / static_cast<double>(small.size());
    };
    for (const bool withLinks : {false, true}) {
        const std::string small = largepages::photoPageWithComments(1u << 20, withLinks);
        const std::string large = largepages::photoPageWithComments(4u << 20, withLinks);
        const double smallTime = secondsOf([&] { found += parsePhotoPage(small).id.size(); });
        const double largeTime = secondsOf([&] { found += parsePhotoPage(large).id.size(); });
        row(withLinks ? "commented photo page, links" : "commented photo page, no links", large, largeTime,
            scaled(smallTime, small, large), "1 MiB");
    }
    const std::string small = largepages::listPageOfPhotoLinks(1u << 20);
    const std::string large = largepages::listPageOfPhotoLinks(4u << 20);
    const double smallTime = secondsOf([&] { found += readList(small); });
    const double largeTime = secondsOf([&] { found += readList(large); });
    row("list page of photo links", large, largeTime, scaled(smallTime, small, large), "1 MiB");
    if (found == 1)
        std::printf("(%zu)\n", found); // keeps the reads from being dropped
}

} // namespace

int main()
{
    const std::vector<std::string> listAnchors = {"\"photo\"", "href", "rel=\"next\"", "\"username\""};
    const std::vector<std::string> photoAnchors = {"<link ", "rel=\"canonical\"", "<title>", "@",
                                                   "<span",  "class=\"filter\"",  "<meta",   "property=\"og:url\"",
                                                   "<a",     "href=\"",           ">Orig<",  ">Thumb<",
                                                   ">Mid<",  ">Large<",           "</title>"};
    std::printf("%-34s %13s %17s %21s %s\n", "case", "size", "scrape", "baseline", "ratio");
    for (const std::size_t size : {100u << 10, 1u << 20, 4u << 20}) {
        const std::string list = listPageOf(size);
        std::size_t links = 0;
        const double scan = secondsOf([&] {
            links = photoLinks(list).size();
            links += nextPageLink(list).size() + userNameFromPage(list).size();
        });
        const double base = secondsOf([&] { links += findPass(list, listAnchors); });
        row("list page (links, next, user)", list, scan, base);

        const std::string photo = photoPageOf(size);
        PhotoDesc desc;
        const double parse = secondsOf([&] { desc = parsePhotoPage(photo); });
        const double photoBase = secondsOf([&] { links += findPass(photo, photoAnchors); });
        row("photo page (linear scans)", photo, parse, photoBase);
        if (desc.bigPicUrl.empty() || desc.id != "1350000000_4242")
            std::printf("  photo page not read!\n");
        // The written patterns, on this page where every one of them matches.
        const double written = secondsOf(
            [&] {
                for (const char* p :
                     {patterns::id, patterns::photoUserName, patterns::filter, patterns::webUrl, patterns::originalUrl,
                      patterns::smallPicUrl, patterns::mediumPicUrl, patterns::bigPicUrl, patterns::title})
                    links += findFirst(photo, 0, std::string(p)).size();
            },
            1);
        row("photo page (written patterns)", photo, written, photoBase);
        // A page that lacks the Mid link: the written pattern turns quadratic.
        std::string noMid = photo;
        noMid.erase(noMid.find(">Mid<"), 5);
        const double scanNoMid = secondsOf([&] { desc = parsePhotoPage(noMid); });
        row("photo page without Mid (scans)", noMid, scanNoMid, photoBase);
        if (size <= (100u << 10)) {
            const double writtenNoMid =
                secondsOf([&] { links += findFirst(noMid, 0, std::string(patterns::mediumPicUrl)).size(); }, 1);
            row("  Mid pattern alone, as written", noMid, writtenNoMid, photoBase);
        }
    }
    hostileRows();
    linearRows();
    return 0;
}
