/*
 * Unit tests for the page scanners and the name helpers. They cover reading photo pages field by
 * field (including length caps on the caption and addresses), reading photo and next-page links
 * from list pages, refusing links that leave the site, refusing unsafe user names, and building
 * list addresses. walkPhotoLinks and webViewerBase take the site base from the GLIMMET_VIEWER_BASE
 * environment variable, so the tests that use them set it for their duration through a ViewerBase
 * object.
 */
#include "core/site/names.h"
#include "core/site/scrape.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace brevane::site;

namespace {

// The viewer base for one test, restored afterwards.
class ViewerBase {
public:
    // The third argument 1 makes setenv overwrite any value that is already set.
    explicit ViewerBase(const char* value) { setenv("GLIMMET_VIEWER_BASE", value, 1); }
    // The variable is removed rather than set back to an earlier value, so each test that needs a
    // base sets its own.
    ~ViewerBase() { unsetenv("GLIMMET_VIEWER_BASE"); }
};

const char* const photoPage = R"(<html><head>
<title>Anna B (@anna_b) | Morning coffee #food | Viewer</title>
<link rel="stylesheet" href="/css/site.css">
<link rel="canonical" href="http://viewer.example/p/1350000000_4242">
<meta property="og:type" content="article">
<meta property="og:url" content="http://viewer.example/p/1350000000_4242/">
</head><body>
<a class="username" href="/n/anna_b/">anna_b</a>
<span class="label">Filter:</span>
<span class="filter">
  Valencia
</span>
<div class="sizes">
  <a href="http://img.example/1350000000_4242_o.jpg" class="size" target="_blank">Orig</a>
  <a href="http://img.example/1350000000_4242_t.jpg" class="size">Thumb</a>
  <a href="http://img.example/1350000000_4242_m.jpg">Mid</a>
  <a href="http://img.example/1350000000_4242_l.jpg" class="size">Large</a>
</div></body></html>
)";

// The caption is the middle of the title's three '|'-separated pieces, "Morning coffee #food". The
// filter comes back with the newlines and indentation around "Valencia" trimmed. webUrl keeps the
// trailing slash of og:url, while id comes from the canonical link.
TEST(ParsePhotoPage, ReadsEveryField)
{
    const PhotoDesc d = parsePhotoPage(photoPage);
    EXPECT_EQ(d.id, "1350000000_4242");
    EXPECT_EQ(d.userName, "anna_b");
    EXPECT_EQ(d.filter, "Valencia");
    EXPECT_EQ(d.webUrl, "http://viewer.example/p/1350000000_4242/");
    EXPECT_EQ(d.originalUrl, "http://img.example/1350000000_4242_o.jpg");
    EXPECT_EQ(d.smallPicUrl, "http://img.example/1350000000_4242_t.jpg");
    EXPECT_EQ(d.mediumPicUrl, "http://img.example/1350000000_4242_m.jpg");
    EXPECT_EQ(d.bigPicUrl, "http://img.example/1350000000_4242_l.jpg");
    EXPECT_EQ(d.title_utf8, "Morning coffee #food");
    EXPECT_EQ(userNameFromPage(photoPage), "anna_b");
}

TEST(ParsePhotoPage, EdgeCasesOfSingleFields)
{
    struct Case {
        const char* page;
        // A pointer to a PhotoDesc string member, so that one table can check a different field on
        // each row through c.field.
        std::string PhotoDesc::*field;
        const char* expected;
    };
    // Titles: only exactly three pieces yield a caption, with surrounding whitespace trimmed. The
    // title runs to the last "</title>", so the middle piece of the sixth case contains tags.
    // Names after '@' stop at '.', '-' or any byte outside the accepted set, and non-ASCII names
    // are skipped. Ids need digits joined by underscores; a canonical link without one falls back
    // to a later "/p/" link. The filter stops at the first '-' after leading dashes and spaces.
    // Link texts must match exactly, so "Origin" and "Large " are passed over.
    const Case cases[] = {
        {"<title>a | b | c</title>", &PhotoDesc::title_utf8, "b"},
        {"<title>a |  mid piece \t\n| c</title>", &PhotoDesc::title_utf8, "mid piece"},
        {"<title>a | b</title>", &PhotoDesc::title_utf8, ""},
        {"<title>a | b | c | d</title>", &PhotoDesc::title_utf8, ""},
        {"<title>||</title>", &PhotoDesc::title_utf8, ""},
        {"<title>x | first</title> y <title>| z</title>", &PhotoDesc::title_utf8, "first</title> y <title>"},
        {"<title>Jo (@jo.hn) | x | y</title>", &PhotoDesc::userName, "jo"},
        {"<title>mail a@ b @x_1-y</title>", &PhotoDesc::userName, "x_1"},
        {"<title>@пётр @ok</title>", &PhotoDesc::userName, "ok"},
        {"<title>none</title>", &PhotoDesc::userName, ""},
        {R"(<link rel="canonical" href="http://v/p/123_456">)", &PhotoDesc::id, "123_456"},
        {R"(<link rel="canonical" href="http://v/p/abc12_3_4">)", &PhotoDesc::id, "12_3_4"},
        {R"(<link rel="canonical" href="http://v/p/123/">)", &PhotoDesc::id, ""},
        {R"(<link rel="canonical" href="http://v/p/x/"> <a href="/p/77_1">)", &PhotoDesc::id, "77_1"},
        {R"(<link rel="canonical" href="">)", &PhotoDesc::id, ""},
        {R"(<span class="filter">  -- Lo-Fi</span>)", &PhotoDesc::filter, "Lo"},
        {R"(<a href="/x">Orig</a> <a href="/o">Orig</a>)", &PhotoDesc::originalUrl, "/x"},
        {R"(<a href="/x">Origin</a> <a href="/o" class="s">Orig</a>)", &PhotoDesc::originalUrl, "/o"},
        {"<a href=\"/t\"\n   class=\"s\">Thumb</a>", &PhotoDesc::smallPicUrl, "/t"},
        {R"(<a href="/l">Large </a>)", &PhotoDesc::bigPicUrl, ""},
        {R"(<a class="x"><b href="/deep">Large</b>)", &PhotoDesc::bigPicUrl, "/deep"},
        {R"(<meta property="og:url" content="http://v/p/1_2/">)", &PhotoDesc::webUrl, "http://v/p/1_2/"},
        {R"(<meta property="og:url"> <meta name="x" content="later">)", &PhotoDesc::webUrl, "later"},
    };
    // The page itself is printed with a failure, since the rows share no other label.
    for (const auto& c : cases)
        EXPECT_EQ(parsePhotoPage(c.page).*c.field, c.expected) << c.page;
}

// A photo page with one field made long: the caption or one of the addresses.
TEST(ParsePhotoPage, LongFieldsAreCapped)
{
    const std::string kib8(kMaxAddressBytes - 10, 'x'); // with "http://i/" and a final "l": 8 KiB
    const std::string cap(kMaxCaptionBytes, 'c');
    // UTF-8 sequences of two, three and four bytes, used to place a character across the caption
    // cap.
    const std::string twoBytes = "\xC3\xA9", threeBytes = "\xE2\x82\xAC", fourBytes = "\xF0\x9F\x99\x82";
    struct Case {
        std::string title; // the title's middle piece
        std::string large; // the Large link
        std::string thumb; // the Thumb link
        std::string mid;   // the Mid link
        std::string expectedCaption;
        bool pictureLinksKept;
        bool midKept;
    };
    // Cuts never split a UTF-8 character. Take cap.substr(1) plus two bytes: the text is cap + 1
    // bytes long, and its last character would straddle the cap, so it is dropped and cap - 1
    // bytes remain. With cap.substr(4) plus four bytes, that character ends exactly at the cap and
    // is kept. An over-long Large or Thumb address drops both of those links, while an over-long
    // Mid drops only Mid.
    const Case cases[] = {
        {cap, "http://i/l", "http://i/t", "http://i/m", cap, true, true},
        {cap + "d", "http://i/l", "http://i/t", "http://i/m", cap, true, true},
        {cap.substr(1) + twoBytes, "", "", "", cap.substr(1), false, false},
        {cap.substr(2) + threeBytes, "", "", "", cap.substr(2), false, false},
        {cap.substr(3) + fourBytes + "d", "", "", "", cap.substr(3), false, false},
        {cap.substr(4) + fourBytes + "d", "", "", "", cap.substr(4) + fourBytes, false, false},
        // Bytes that are not UTF-8 are cut where the cap falls.
        {cap.substr(2) + "\x80\x80\x80", "", "", "", cap.substr(2) + "\x80\x80", false, false},
        {cap.substr(1) + "\xC3", "", "", "", cap.substr(1) + "\xC3", false, false},
        {"t", "http://i/" + kib8 + "l", "http://i/t", "http://i/m", "t", true, true},
        {"t", "http://i/" + kib8 + "ll", "http://i/t", "http://i/m", "t", false, true},
        {"t", "http://i/l", "http://i/" + kib8 + "tt", "http://i/m", "t", false, true},
        {"t", "http://i/l", "http://i/t", "http://i/" + kib8 + "mm", "t", true, false},
    };
    for (const auto& c : cases) {
        // The title, the three picture links and an og:url are placed in one page, so each row
        // also shows that the other fields survive.
        const std::string page = "<title>a | " + c.title + " | b</title>\n<a href=\"" + c.large + "\">Large</a>" +
                                 "<a href=\"" + c.thumb + "\">Thumb</a><a href=\"" + c.mid + "\">Mid</a>" +
                                 "<meta property=\"og:url\" content=\"http://v/p/1_1/\">";
        const PhotoDesc d = parsePhotoPage(page);
        // A short label for failures: the first 8 bytes of the title and the lengths of the title
        // and the three addresses, rather than kilobytes of text.
        const std::string where = c.title.substr(0, 8) + "... " + std::to_string(c.title.size()) + " / " +
                                  std::to_string(c.large.size()) + " " + std::to_string(c.thumb.size()) + " " +
                                  std::to_string(c.mid.size());
        EXPECT_EQ(d.title_utf8, c.expectedCaption) << where;
        EXPECT_EQ(d.bigPicUrl, c.pictureLinksKept ? c.large : "") << where;
        EXPECT_EQ(d.smallPicUrl, c.pictureLinksKept ? c.thumb : "") << where;
        EXPECT_EQ(d.mediumPicUrl, c.midKept ? c.mid : "") << where;
        EXPECT_EQ(d.webUrl, "http://v/p/1_1/") << where;
    }
    // Every address, the same way.
    const std::string long_ = "http://v/" + kib8 + "zz";
    const PhotoDesc d =
        parsePhotoPage("<meta property=\"og:url\" content=\"" + long_ + "\"><a href=\"" + long_ + "\">Orig</a>");
    EXPECT_EQ(d.webUrl, "");
    EXPECT_EQ(d.originalUrl, "");
}

TEST(ListPage, LinksOverTheAddressCapAreNotFollowed)
{
    const ViewerBase base("http://127.0.0.1:8080");
    // "/p/" plus kMaxAddressBytes - 3 digits is exactly kMaxAddressBytes bytes; overCap is one
    // byte more.
    const std::string atCap = "/p/" + std::string(kMaxAddressBytes - 3, '1');
    const std::string overCap = atCap + "2";
    std::vector<std::string> seen;
    walkPhotoLinks("<div class=\"photo\"><a href=\"" + overCap + "\"></a></div><div class=\"photo\"><a href=\"" +
                       atCap + "\"></a></div>",
                   [&](const std::string& address) {
                       seen.push_back(address);
                       return true;
                   });
    // The cap applies to the link as written on the page. The returned address, with the base in
    // front, is longer than the cap and is still given.
    EXPECT_EQ(seen, std::vector<std::string>{"http://127.0.0.1:8080" + atCap});
    EXPECT_EQ(nextPageLink("<a href=\"" + atCap + "\" rel=\"next\">"), atCap);
    EXPECT_EQ(nextPageLink("<a href=\"" + overCap + "\" rel=\"next\">"), "");
}

// The list page varies its markup: href on the next line, spaces around '=' in class = "photo", a
// title attribute before href, a non-photo div, and one link that appears twice.
const char* const listPage = R"(<ul>
<li><div class="photo"><a class="thumb"
   href="/p/30_1/">one</a></div></li>
<li><div class="photo"><a href="/p/20_1/">two</a></div></li>
<li><div class="likes">7</div></li>
<li><div class = "photo"><a title="t" href="/p/10_1/">three</a></div></li>
<li><div class="photo"><a href="/p/10_1/">three again</a></div></li>
</ul>
<div class="pager"><a class="btn" href="/n/anna/?page=2" rel="next">Older</a></div>
)";

TEST(ListPage, PhotoLinksInPageOrder)
{
    // Links come back in page order and duplicates are kept. A link counts only inside a div of
    // class "photo".
    EXPECT_EQ(photoLinks(listPage), (std::vector<std::string>{"/p/30_1/", "/p/20_1/", "/p/10_1/", "/p/10_1/"}));
    EXPECT_EQ(nextPageLink(listPage), "/n/anna/?page=2");
    // An anchor without rel="next" is not a next-page link.
    EXPECT_EQ(nextPageLink("<a href=\"/n/anna/\">Newest</a>"), "");
    EXPECT_TRUE(photoLinks("<p>no photos</p>").empty());
}

TEST(ListPage, WalkGivesSiteAddressesAndStopsWhenAsked)
{
    // The base is given with a trailing slash, yet each address has a single '/' between the host
    // and "/p/".
    const ViewerBase base("http://127.0.0.1:8080/");
    std::vector<std::string> seen;
    walkPhotoLinks(listPage, [&](const std::string& address) {
        seen.push_back(address);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"http://127.0.0.1:8080/p/30_1/", "http://127.0.0.1:8080/p/20_1/",
                                              "http://127.0.0.1:8080/p/10_1/", "http://127.0.0.1:8080/p/10_1/"}));
    seen.clear();
    walkPhotoLinks(listPage, [&](const std::string& address) {
        seen.push_back(address);
        // The callback returns true for the first address and false for the second, so the walk
        // stops after exactly two.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen.size(), 2u);
}

TEST(HostilePages, LinksOffTheSiteAreNotFollowed)
{
    const ViewerBase base("http://127.0.0.1:8080");
    // Protocol-relative, absolute, backslash-led, relative, newline-bearing and empty hrefs are
    // each refused. Only the plain root-relative "/p/6_1/" is joined to the base.
    const std::string page = R"(<div class="photo"><a href="//evil.example/p/1_1/">a</a></div>
<div class="photo"><a href="http://evil.example/p/2_1/">b</a></div>
<div class="photo"><a href="/\evil.example/p/3_1/">c</a></div>
<div class="photo"><a href="p/4_1/">d</a></div>
<div class="photo"><a href="/p/5_1/
Host: evil">e</a></div>
<div class="photo"><a href="">f</a></div>
<div class="photo"><a href="/p/6_1/">ok</a></div>)";
    std::vector<std::string> seen;
    walkPhotoLinks(page, [&](const std::string& address) {
        seen.push_back(address);
        return true;
    });
    EXPECT_EQ(seen, std::vector<std::string>{"http://127.0.0.1:8080/p/6_1/"});
    // nextPageLink takes the same line: absolute, protocol-relative, file and query-only links all
    // come back empty.
    for (const char* link : {"//evil.example/n/x/", "http://evil.example/n/x/", "file:///etc/passwd", "?page=2"})
        EXPECT_EQ(nextPageLink(std::string("<a href=\"") + link + "\" rel=\"next\">"), "") << link;
}

TEST(HostilePages, UnsafeUserNamesAreRefused)
{
    struct Case {
        const char* element;
        const char* name;
    };
    // The name is taken from an element of class "username" without trimming. Leading and trailing
    // newlines therefore make the name unsafe rather than being stripped. Dot names, path pieces,
    // backslashes, tabs and empty text are also refused.
    const Case cases[] = {
        {"<h1 class=\"username\">anna_b</h1>", "anna_b"},
        {"<h1 class=\"username\">пётр</h1>", "пётр"},
        {"<h1 class=\"username\">..</h1>", ""},
        {"<h1 class=\"username\">.</h1>", ""},
        {"<h1 class=\"username\">../../etc</h1>", ""},
        {"<h1 class=\"username\">a\\b</h1>", ""},
        {"<h1 class=\"username\">\n  anna\n</h1>", ""},
        {"<h1 class=\"username\">a\tb</h1>", ""},
        {"<h1 class=\"username\"></h1>", ""},
        {"<p>nobody</p>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userNameFromPage(c.element), c.name) << c.element;
}

TEST(Names, SafeNamesAndListAddresses)
{
    const struct {
        std::string name;
        // Each name maps to the first problem that userNameProblem reports. isSafeUserName must
        // agree with it, being true exactly for None.
        UserNameProblem problem;
    } names[] = {
        {"anna.b-c_d~", UserNameProblem::None},
        {"a b", UserNameProblem::None},
        {"\xd0\xbf\xd1\x91\xd1\x82\xd1\x80", UserNameProblem::None}, // UTF-8 is a name like any other
        {"", UserNameProblem::Empty},
        {".", UserNameProblem::DotName},
        {"..", UserNameProblem::DotName},
        {"...", UserNameProblem::LeadingDot},
        {".thumb.glimmet", UserNameProblem::LeadingDot},
        {"a/b", UserNameProblem::Separator},
        {"/", UserNameProblem::Separator},
        {"a\\b", UserNameProblem::Separator},
        {std::string("a\0b", 3), UserNameProblem::ControlCharacter},
        {"a\x7f", UserNameProblem::ControlCharacter},
        {"a\x1b", UserNameProblem::ControlCharacter},
    };
    for (const auto& c : names) {
        EXPECT_EQ(userNameProblem(c.name), c.problem) << c.name;
        EXPECT_EQ(isSafeUserName(c.name), c.problem == UserNameProblem::None) << c.name;
    }

    const ViewerBase base("http://127.0.0.1:9/");
    // webViewerBase drops the trailing slash from the environment value.
    EXPECT_EQ(webViewerBase(), "http://127.0.0.1:9");
    EXPECT_EQ(userListAddress("anna.b-c_d~9"), "http://127.0.0.1:9/n/anna.b-c_d~9/");
    // Each UTF-8 byte is percent-encoded in upper-case hex, while the unreserved ".-_~" pass
    // through unchanged.
    EXPECT_EQ(userListAddress("пётр"), "http://127.0.0.1:9/n/%D0%BF%D1%91%D1%82%D1%80/");
    // Space, '?', '#' and '%' are encoded as %20, %3F, %23 and %25, so the name cannot start a
    // query, a fragment or a false escape.
    EXPECT_EQ(userListAddress("a b?c#d%"), "http://127.0.0.1:9/n/a%20b%3Fc%23d%25/");
}

TEST(Names, DefaultViewerIsTheBuiltInSite)
{
    // With the variable removed, webViewerBase falls back to its built-in site.
    unsetenv("GLIMMET_VIEWER_BASE");
    EXPECT_EQ(webViewerBase(), "https://viewer.glimmet.example");
}

} // namespace
