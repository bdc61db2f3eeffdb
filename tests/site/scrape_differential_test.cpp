// The photo page fields are found by linear scans instead of the written patterns;
// these tests hold the two to the same results wherever the patterns complete.
#include "core/site/find_first.h"
#include "core/site/scrape.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <random>

using namespace brevane::core;

namespace {

PhotoDesc parseWithPatterns(const std::string& page)
{
    PhotoDesc d;
    d.id = findFirst(page, 0, patterns::id);
    d.userName = findFirst(page, 0, patterns::photoUserName);
    d.filter = findFirst(page, 0, patterns::filter);
    d.webUrl = findFirst(page, 0, patterns::webUrl);
    d.originalUrl = findFirst(page, 0, patterns::originalUrl);
    d.smallPicUrl = findFirst(page, 0, patterns::smallPicUrl);
    d.mediumPicUrl = findFirst(page, 0, patterns::mediumPicUrl);
    d.bigPicUrl = findFirst(page, 0, patterns::bigPicUrl);
    d.title_utf8 = captionFromTitle(findFirst(page, 0, patterns::title));
    return d;
}

std::array<std::string, 9> fields(const PhotoDesc& d)
{
    return {d.id,          d.userName,     d.filter,    d.webUrl,    d.originalUrl,
            d.smallPicUrl, d.mediumPicUrl, d.bigPicUrl, d.title_utf8};
}

// Pieces that make and break every pattern: their literals, cut short, repeated,
// out of order, with quotes and brackets in between.
const std::vector<std::string> pieces = {"<a",
                                         "<a ",
                                         "<a href=\"/x\">",
                                         "<a href=\"/y\" class=\"s\">",
                                         "href=\"",
                                         "href=\"/z",
                                         "\"",
                                         "\"",
                                         ">",
                                         ">",
                                         "<",
                                         "Large<",
                                         ">Large<",
                                         ">Orig<",
                                         ">Thumb<",
                                         ">Mid<",
                                         ">Large",
                                         "Orig",
                                         "<link ",
                                         "<link",
                                         "rel=\"canonical\"",
                                         "href=\"http://v/p/12_34\"",
                                         "href=\"http://v/p/ab\"",
                                         "_",
                                         "12",
                                         "7",
                                         "@",
                                         "@ann",
                                         "@_1",
                                         "@\xD0\xBF",
                                         "<title>",
                                         "</title>",
                                         "</title",
                                         "<span",
                                         "<span class=\"filter\">",
                                         "class=\"filter\"",
                                         " word ",
                                         "-",
                                         "<meta",
                                         "property=\"og:url\"",
                                         "content=\"",
                                         "content=\"http://v/p/1_2/\"",
                                         "\n",
                                         " ",
                                         "|",
                                         "| mid |",
                                         "\xC3\xA9",
                                         "x",
                                         "\t",
                                         "=",
                                         "<b>"};

std::string randomPage(std::mt19937& random)
{
    std::string page;
    const std::size_t count = random() % 40;
    for (std::size_t i = 0; i < count; ++i)
        page += pieces[random() % pieces.size()];
    return page;
}

TEST(PhotoPageScan, SameFieldsAsThePatternsOnRandomPages)
{
    std::mt19937 random(7);
    std::array<int, 9> found{};
    for (int round = 0; round < 40000; ++round) {
        const std::string page = randomPage(random);
        const auto expected = fields(parseWithPatterns(page));
        const auto actual = fields(parsePhotoPage(page));
        for (std::size_t f = 0; f < expected.size(); ++f) {
            ASSERT_EQ(actual[f], expected[f]) << "field " << f << " of page:\n" << page;
            found[f] += !expected[f].empty();
        }
    }
    // The pages did exercise every field, so agreement means something.
    for (std::size_t f = 0; f < found.size(); ++f)
        EXPECT_GT(found[f], 200) << "field " << f;
}

TEST(PhotoPageScan, SameFieldsAsThePatternsOnSmallRealPages)
{
    const std::string page = R"(<title>Anna (@anna_b) | Coffee | V</title>
<link rel="canonical" href="http://v/p/1350000000_4242">
<meta property="og:url" content="http://v/p/1350000000_4242/">
<span class="filter">Valencia</span>
<ul><li><a href="/n/friend">friend</a> nice</li></ul>
<a href="http://i/o.jpg" class="size">Orig</a><a href="http://i/t.jpg">Thumb</a>
<a href="http://i/m.jpg">Mid</a><a href="http://i/l.jpg">Large</a>)";
    EXPECT_EQ(fields(parsePhotoPage(page)), fields(parseWithPatterns(page)));
    // Each field missing in turn.
    for (const char* cut : {"rel=\"canonical\"", "@anna_b", "class=\"filter\"", "og:url", ">Orig<", ">Thumb<", ">Mid<",
                            ">Large<", "</title>"}) {
        std::string damaged = page;
        damaged.erase(damaged.find(cut), std::string(cut).size());
        EXPECT_EQ(fields(parsePhotoPage(damaged)), fields(parseWithPatterns(damaged))) << cut;
    }
}

// A photo page with a long comment section: many links before the picture links,
// or none of the picture links at all.
std::string bigPhotoPage(std::size_t size, bool withLinks)
{
    std::string page = "<html><head><title>Anna (@anna_b) | Coffee | V</title>\n"
                       "<meta property=\"og:type\" content=\"article\">\n</head><body><ul>\n";
    const std::string comment = "<li><a href=\"/n/friend\">friend</a> <span class=\"t\">nice @ shot</span></li>\n";
    while (page.size() < size)
        page += comment;
    if (withLinks)
        page += "<link rel=\"canonical\" href=\"http://v/p/9_1\"><a href=\"http://i/l.jpg\">Large</a>";
    return page + "</ul></body></html>";
}

TEST(PhotoPageScan, SeveralMebibytesInLinearTime)
{
    for (const bool withLinks : {false, true}) {
        const std::string page = bigPhotoPage(4 << 20, withLinks);
        const auto start = std::chrono::steady_clock::now();
        const PhotoDesc d = parsePhotoPage(page);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // The written patterns take minutes here, or give up.
        EXPECT_LT(elapsed, std::chrono::seconds(3));
        EXPECT_EQ(d.bigPicUrl, withLinks ? "http://i/l.jpg" : "");
        EXPECT_EQ(d.id, withLinks ? "9_1" : "");
        EXPECT_EQ(d.userName, "anna_b");
        EXPECT_EQ(d.title_utf8, "Coffee");
        EXPECT_EQ(d.originalUrl, "");
    }
}

TEST(ListPageScan, SeveralMebibytesOfPhotoLinks)
{
    std::string page = "<ul>";
    const std::string item = "<li class=\"item\"><div class=\"photo\"><a class=\"thumb\" href=\"/p/1_1/\" "
                             "title=\"t\"><img data-lazy=\"/pic/1_1_t.jpg\" alt=\"\"></a></div>"
                             "<span class=\"likes\">7</span></li>\n";
    std::size_t items = 0;
    for (; page.size() < (4u << 20); ++items)
        page += item;
    page += "</ul><div class=\"pager\"><a class=\"btn more\" href=\"/n/a/?max=1\" rel=\"next\">Older</a></div>"
            "<h1 class=\"username\">anna</h1>";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(photoLinks(page).size(), items);
    EXPECT_EQ(nextPageLink(page), "/n/a/?max=1");
    EXPECT_EQ(userNameFromPage(page), "anna");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(FindFirst, EngineErrorsCountAsNotFound)
{
    // Catastrophic backtracking: the engine gives up with an error, which must not escape.
    const std::string text(10000, 'a');
    std::size_t end = 0;
    EXPECT_EQ(findFirst(text, 0, std::string("(a*)*b"), &end), "");
    EXPECT_EQ(end, text.size());
    EXPECT_EQ(findFirst("abc", 0, std::string("(unclosed"), &end), "") << "a pattern that does not compile";
    EXPECT_EQ(findFirst("abc", 7, std::string("(b)"), &end), "") << "a start beyond the text";
    EXPECT_EQ(findFirst("xaby", 0, std::string("a(b)"), &end), "b");
    EXPECT_EQ(end, 3u);
}

} // namespace
