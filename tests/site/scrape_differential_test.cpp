// The photo page fields are found by linear scans instead of the written patterns;
// these tests hold the two to the same results wherever the patterns complete.
#include "testing/oracles/find_first.h"
#include "core/site/scrape.h"
#include "testing/oracles/scrape_patterns.h"
#include "large_pages.h"
#include "random_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

using namespace brevane::site;
using namespace brevane::oracles;

namespace {

// Builds the reference PhotoDesc. Each field is the first match of its written pattern searched
// from offset 0 of the whole page, with no regard to where other fields were found. Only the title
// goes through captionFromTitle, so the caption rule is shared by both sides and the comparison
// tests only how the title text is located.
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

// Flattens the nine string fields into a fixed order so one loop can compare them and report a
// failing field by index: 0 is id, 1 userName, 2 filter, 3 webUrl, 4 originalUrl, 5 smallPicUrl, 6
// mediumPicUrl, 7 bigPicUrl and 8 title_utf8.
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

// The fixed seed 7 makes the 40000 pages the same on every run, so a failure can be reproduced.
// ASSERT_EQ stops at the first disagreement and prints the field index and the whole page that
// caused it.
TEST(PhotoPageScan, SameFieldsAsThePatternsOnRandomPages)
{
    std::mt19937 random(7);
    // Counts, per field, how many pages gave the patterns a non-empty value. An empty result on
    // both sides would agree trivially, so this is what the closing check looks at.
    std::array<int, 9> found{};
    for (int round = 0; round < 40000; ++round) {
        const std::string page = randomPage(random, pieces);
        const auto expected = fields(parseWithPatterns(page));
        const auto actual = fields(parsePhotoPage(page));
        for (std::size_t f = 0; f < expected.size(); ++f) {
            ASSERT_EQ(actual[f], expected[f]) << "field " << f << " of page:\n" << page;
            // The bool adds 1 exactly when the pattern found something, for example when a page
            // happens to contain a well-formed canonical link for field 0.
            found[f] += !expected[f].empty();
        }
    }
    // The pages did exercise every field, so agreement means something.
    for (std::size_t f = 0; f < found.size(); ++f)
        EXPECT_GT(found[f], 200) << "field " << f;
}

// A compact page where every field is present, checked once whole and then with each field's key
// literal removed.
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
        // Erases only the first occurrence of the literal, which is enough to break that one
        // field. Removing "</title>" leaves the title unterminated, which takes away both the
        // caption and the user name that is read from the title.
        damaged.erase(damaged.find(cut), std::string(cut).size());
        EXPECT_EQ(fields(parsePhotoPage(damaged)), fields(parseWithPatterns(damaged))) << cut;
    }
}

// Pages that took the written patterns minutes; how long the scans take is measured in
// bench_scrape.
TEST(PhotoPageScan, SeveralMebibytes)
{
    // Runs a 4 MiB page (4 << 20 = 4194304 bytes) once without and once with the picture links.
    // Only bigPicUrl and id depend on the links; the user name and caption are expected in both
    // runs, and originalUrl stays empty in both.
    for (const bool withLinks : {false, true}) {
        const PhotoDesc d = parsePhotoPage(largepages::photoPageWithComments(4 << 20, withLinks));
        EXPECT_EQ(d.bigPicUrl, withLinks ? "http://i/l.jpg" : "");
        EXPECT_EQ(d.id, withLinks ? "9_1" : "");
        EXPECT_EQ(d.userName, "anna_b");
        EXPECT_EQ(d.title_utf8, "Coffee");
        EXPECT_EQ(d.originalUrl, "");
    }
}

// listPageOfPhotoLinks reports through items how many photo links it wrote. The scan must find
// exactly that many, and still find the next-page link and the user name in the 4 MiB page.
TEST(ListPageScan, SeveralMebibytesOfPhotoLinks)
{
    std::size_t items = 0;
    const std::string page = largepages::listPageOfPhotoLinks(4u << 20, &items);
    EXPECT_EQ(photoLinks(page).size(), items);
    EXPECT_EQ(nextPageLink(page), "/n/a/?max=1");
    EXPECT_EQ(userNameFromPage(page), "anna");
}

// findFirst returns the first capture group and writes into end the offset just past the whole
// match.
TEST(FindFirst, EngineErrorsCountAsNotFound)
{
    // Catastrophic backtracking: the engine gives up with an error, which must not escape.
    const std::string text(10000, 'a');
    std::size_t end = 0;
    // On 10000 'a' bytes with no 'b', nested stars make the regex engine raise an error. findFirst
    // must turn that error into an empty result, with end set to the text's length as for any
    // miss.
    EXPECT_EQ(findFirst(text, 0, std::string("(a*)*b"), &end), "");
    EXPECT_EQ(end, text.size());
    EXPECT_EQ(findFirst("abc", 0, std::string("(unclosed"), &end), "") << "a pattern that does not compile";
    EXPECT_EQ(findFirst("abc", 7, std::string("(b)"), &end), "") << "a start beyond the text";
    // In "xaby" the match "ab" spans offsets 1 to 3, so the group is "b" and end is 3.
    EXPECT_EQ(findFirst("xaby", 0, std::string("a(b)"), &end), "b");
    EXPECT_EQ(end, 3u);
}

} // namespace
