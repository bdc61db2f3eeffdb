// The list page captures come from linear scans instead of the written patterns;
// these tests hold the two to the same results wherever the patterns complete.
#include "core/site/list_scan.h"
#include "core/site/scrape.h"
#include "testing/oracles/scrape_patterns.h"
#include "testing/sample-site/pages.h"
#include "random_pages.h"

#include <boost/regex.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace brevane::site;
using namespace brevane::oracles;

namespace {

// What a list page yields: each photo link in order, the user name and the next-page link, each
// empty when absent. The defaulted == lets the tests compare whole results.
struct ListCaptures {
    std::vector<std::string> links;
    std::string name;
    std::string next;
    bool operator==(const ListCaptures&) const = default;
};

// The brackets make empty values and leading or trailing whitespace visible in a failure message.
std::ostream& operator<<(std::ostream& out, const ListCaptures& c)
{
    out << "links:";
    for (const auto& link : c.links)
        out << " [" << link << "]";
    return out << " name: [" << c.name << "] next: [" << c.next << "]";
}

// Capture 1 of the first match from `start` and the end of that match; nothing when
// the engine gave up, so that such pages are left out of the comparison.
std::optional<bool> search(const std::string& page, std::size_t start, const boost::regex& pattern,
                           std::string& capture, std::size_t& end)
{
    // Boost.Regex throws when a search grows past its internal limits; that is caught here and
    // reported as nullopt.
    try {
        boost::smatch match;
        if (!boost::regex_search(page.begin() + static_cast<std::ptrdiff_t>(start), page.end(), match, pattern))
            return false;
        capture = match[1].str();
        // end is measured from the start of page, not from start, so it can be passed back as the
        // next start.
        end = static_cast<std::size_t>(match[0].second - page.begin());
        return true;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Searches for photo links from the end of each match until one misses, then searches once from
// the top of the page for the name and once for the next link. The regexes are static, so they are
// compiled only once. Any search that gives up makes the whole result nullopt.
std::optional<ListCaptures> withPatterns(const std::string& page)
{
    static const boost::regex photoLink(patterns::photoLink, boost::regex::perl);
    static const boost::regex userName(patterns::userName, boost::regex::perl);
    static const boost::regex nextPage(patterns::nextPage, boost::regex::perl);
    ListCaptures c;
    std::string link;
    std::size_t end = 0;
    for (std::size_t position = 0;; position = end) {
        const auto found = search(page, position, photoLink, link, end);
        if (!found)
            return std::nullopt;
        if (!*found)
            break;
        c.links.push_back(link);
    }
    // !search is true only for nullopt, because a miss is an engaged false. A page with no name or
    // no next link therefore keeps those fields empty and is not refused.
    if (!search(page, 0, userName, c.name, end) || !search(page, 0, nextPage, c.next, end))
        return std::nullopt;
    return c;
}

ListCaptures withScans(const std::string& page)
{
    ListCaptures c;
    // The callback returns true so the scan goes on through every link.
    list_scan::eachPhotoLink(page, [&](std::string_view link) {
        c.links.emplace_back(link);
        return true;
    });
    c.name = list_scan::userName(page);
    c.next = list_scan::nextLink(page);
    return c;
}

// A page the regex engine cannot finish fails the test here instead of being left out.
void expectSameAsPatterns(const std::string& page)
{
    const auto expected = withPatterns(page);
    ASSERT_TRUE(expected) << "the regex engine gave up on:\n" << page;
    ASSERT_EQ(withScans(page), *expected) << "page:\n" << page;
}

// What the written patterns accept and refuse, the scans held to both.
TEST(ListPageScan, AwkwardCasesAsThePatternsReadThem)
{
    // Each case is held to both readings, so the table fixes what both scans and patterns accept.
    // In the abbr case the lazy ".*?href" stops at href=x in the title, then [^"]*" eats x", so
    // group 1 runs to the next quote: ">t</abbr><a href=". In the same way data-href gives "no",
    // and "photo big" fails because the quote must follow photo.
    struct Case {
        const char* page;
        ListCaptures expected;
    };
    using V = std::vector<std::string>;
    const Case cases[] = {
        // Photo links.
        {R"(<div id="x" class="photo"><a title="t" href="/p/1/">)", {V{"/p/1/"}, "", ""}},
        {"<div\nclass\n=\n\"photo\"\n>\n<a\nhref\n=\n\"/p/1/\"", {V{"/p/1/"}, "", ""}},
        {R"(<li class=x data="photo"><a href="/p/1/">)", {V{"/p/1/"}, "", ""}},
        {R"(<div class="photo"><abbr title="href=x">t</abbr><a href="/p/1/">)", {V{">t</abbr><a href="}, "", ""}},
        {R"(<div class="photo"><span><img src="s"></span><a href="/p/1/">)", {V{"/p/1/"}, "", ""}},
        {R"(<div class="photo"><a data-href="no" href="/p/1/">)", {V{"no"}, "", ""}},
        {R"(<div class="photo"><a href="/p/1/?a=1&amp;b=2">)", {V{"/p/1/?a=1&amp;b=2"}, "", ""}},
        {R"(<div class="photo"><a href="">)", {V{""}, "", ""}},
        {R"(<div class="photo"><a>none</a></div><div class="photo"><a href="/p/2/">)", {V{"/p/2/"}, "", ""}},
        {R"(<div class="photo"><a href="/p/1/"><div class="photo"><a href="/p/1/">)", {V{"/p/1/", "/p/1/"}, "", ""}},
        {R"(<div class="photo big"><a href="/p/1/">)", {}},
        {R"(<div class="big photo"><a href="/p/1/">)", {}},
        {R"(<div class='photo'><a href='/p/1/'>)", {}},
        {R"(<div CLASS="photo"><a href="/p/1/">)", {}},
        {R"(<div class="photo"><A HREF="/p/1/">)", {}},
        {R"(<div class="photo"><a href="/p/1/)", {}},
        {R"(<div class="photo" <a href="/p/1/">)", {}},
        {R"(<div class="x" class="photo"><a href="/p/1/">)", {V{"/p/1/"}, "", ""}},
        {R"(<div class class="photo"><a href="/p/1/">)", {V{"/p/1/"}, "", ""}},
        // The user name.
        {R"(<h1 class="username">anna_b</h1>)", {{}, "anna_b", ""}},
        {R"(<h1 title="u" class = "username" >a &amp; b</h1>)", {{}, "a &amp; b", ""}},
        {"<h1 class=\"username\">\n  anna\n</h1>", {{}, "\n  anna\n", ""}},
        {R"(<h1 class="username"></h1><b class="username">bob</b>)", {{}, "bob", ""}},
        {R"(<h1 class="username"><b>anna</b></h1>)", {}},
        {R"(<h1 class="username">anna)", {}},
        {R"(<h1 class='username'>anna</h1>)", {}},
        {R"(<h1 class="UserName">anna</h1>)", {}},
        // The next link.
        {R"(<a class="btn" href="/n/a/?p=2" rel="next">Older</a>)", {{}, "", "/n/a/?p=2"}},
        {"<a\nhref=\"/n/a/?p=2\"\nrel=\"next\"\n>", {{}, "", "/n/a/?p=2"}},
        {R"(<a href="/1" class="x" href="/2" rel="next">)", {{}, "", "/2"}},
        {R"(<a href="/1" rel="next" href="/2">)", {{}, "", "/1"}},
        {R"(<a href="/x>y" rel="next">)", {{}, "", "/x>y"}},
        {R"(<a x <a href="/2" rel="next">)", {{}, "", "/2"}},
        {R"(<a href="/1" rel="prev">1</a><a href="/2" rel="next">2</a>)", {{}, "", "/2"}},
        {R"(<a rel="next" href="/n/a/?p=2">)", {}},
        {R"(<a href="/n/2">Older</a><link rel="next">)", {}},
        {R"(<a href="/n/2" rel="nofollow next">)", {}},
        {R"(<a href='/n/2' rel="next">)", {}},
        {R"(<A HREF="/n/2" REL="NEXT">)", {}},
        {R"(<a href="/n/2" rel="next")", {}},
    };
    // Both sides checked separately, so a disagreement shows which one left the table.
    for (const auto& c : cases) {
        EXPECT_EQ(withScans(c.page), c.expected) << c.page;
        EXPECT_EQ(withPatterns(c.page), c.expected) << c.page;
    }
}

// Pieces that make and break the three patterns: their literals, cut short, repeated,
// out of order, with quotes, brackets and line breaks in between.
const std::vector<std::string> pieces = {"class",
                                         "class=",
                                         "clas",
                                         "=",
                                         "\"",
                                         "\"",
                                         "\"photo\"",
                                         "\"username\"",
                                         "\"photo",
                                         ">",
                                         ">",
                                         "<",
                                         "<a",
                                         "<a ",
                                         "<a",
                                         "href",
                                         "href=\"",
                                         "href=",
                                         "hre",
                                         "rel=\"next\"",
                                         "rel=\"nex",
                                         "\n",
                                         " ",
                                         "x",
                                         "/p/1_1/",
                                         "anna",
                                         "<div class=\"photo\">",
                                         "<h1 class=\"username\">",
                                         "<a href=\"/p/2_1/\">",
                                         "</a>",
                                         "'",
                                         "&amp;",
                                         "<a class=\"btn\" href=\"/n/a/?p=2\" rel=\"next\">"};

TEST(ListPageScan, SameCapturesAsThePatternsOnRandomPages)
{
    // Fixed seed, so the same 40000 pages are built on every run.
    std::mt19937 random(11);
    int links = 0, names = 0, nexts = 0;
    for (int round = 0; round < 40000; ++round) {
        const std::string page = randomPage(random, pieces);
        ASSERT_NO_FATAL_FAILURE(expectSameAsPatterns(page));
        const auto c = withScans(page);
        // Counts pages where each capture came out non-empty; the thresholds below rest on these
        // counts.
        links += !c.links.empty();
        names += !c.name.empty();
        nexts += !c.next.empty();
    }
    // The pages did reach every capture, so agreement means something.
    EXPECT_GT(links, 2000);
    EXPECT_GT(names, 500);
    EXPECT_GT(nexts, 2000);
}

// The sample site's list pages, whole and with pieces cut out, repeated or moved.
TEST(ListPageScan, SameCapturesAsThePatternsOnEditedRealPages)
{
    // A real list page with six ids, from 1400000000_0 and 1399999000_1 down to 1395000000_5, and
    // a next link.
    sample_site::ListPageInput in;
    in.base = "http://127.0.0.1:8080";
    in.user = "anna_b";
    in.page = 2;
    in.hasNext = true;
    in.nextPath = "/n/anna_b/?page=3";
    for (int i = 0; i < 6; ++i)
        in.ids.push_back(std::to_string(1400000000 - i * 1000) + "_" + std::to_string(i));
    const std::string real = sample_site::listPage(in);
    ASSERT_NO_FATAL_FAILURE(expectSameAsPatterns(real));
    EXPECT_EQ(withScans(real).links.size(), in.ids.size());

    std::mt19937 random(5);
    for (int round = 0; round < 1500; ++round) {
        std::string page = real;
        // random()%4 is 0 to 3 and the loop runs while edit >= 0, so each page gets 1 to 4 edits.
        for (int edit = random() % 4; edit >= 0; --edit) {
            const std::size_t at = random() % page.size();
            // Clipped to what is left after at, so erase and substr stay inside the page.
            const std::size_t length = std::min<std::size_t>(random() % 200, page.size() - at);
            switch (random() % 3) {
            case 0:
                page.erase(at, length);
                break;
            case 1:
                // The slice is copied before the insert, then placed at an independent random
                // position.
                page.insert(random() % page.size(), page.substr(at, length));
                break;
            default:
                page.insert(at, pieces[random() % pieces.size()]);
                break;
            }
        }
        ASSERT_NO_FATAL_FAILURE(expectSameAsPatterns(page));
    }
}

// A photo element followed by a run of "<a " kept the regex engine busy for seconds.
TEST(ListPageScan, HostileRunOfAnchors)
{
    // "<a " is repeated until the run reaches 3 MiB (3<<20 = 3145728 bytes). Only the scans are
    // run on it.
    std::string run;
    for (std::size_t i = 0; run.size() < (3u << 20); ++i)
        run += "<a ";
    const std::string head = "<h1 class=\"username\">anna</h1><div class=\"photo\">";
    // No href follows the photo element, so there is neither a link nor a next link; the name is
    // still read.
    EXPECT_EQ(withScans(head + run), (ListCaptures{{}, "anna", ""}));
    // The last "<a " is followed directly by the href and rel="next", so that one tag yields both
    // the photo link and the next link.
    EXPECT_EQ(withScans(head + run + "href=\"/p/1_1/\" rel=\"next\">"), (ListCaptures{{"/p/1_1/"}, "anna", "/p/1_1/"}));
}

} // namespace
