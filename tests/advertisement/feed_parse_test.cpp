/*
 * Tests the advertisement feed parser on small XML bodies. `feed` wraps a single entry in group,
 * product and context elements with chosen attributes, and `kept` flattens what `parseFeed` keeps
 * into "context:entry" strings. The tests check filtering by region, locale, product, OS and
 * version range. They also check that comments become empty contexts or entries, that text is kept
 * byte for byte, and how malformed or oversized input fails. `parseVersion` and `versionInRange`
 * are tested directly at the end.
 */
#include "core/feeds/advertisement/feed_parser.h"
#include "core/feeds/limits/feed_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brevane::feeds::advertisement;
using brevane::http::ClientError;
namespace limits = brevane::feeds::limits;

namespace {

const FeedFilter here{"glimmet", "linux-64", "1.0.1.50", "GB", "en"};

// The parsed feed; a failure throws, which fails the test.
std::shared_ptr<Provider> parsed(const std::string& body, const FeedFilter& filter, std::int64_t seed)
{
    // Dereferencing the result throws when parsing failed, so a test needs no separate error
    // check.
    return *parseFeed(body, filter, seed);
}

std::string entry(const std::string& id, const std::string& rate)
{
    return "<ad id=\"" + id + "\" rate=\"" + rate + "\"><url>http://x/" + id + "</url><text>" + id +
           "</text><imageurl></imageurl></ad>";
}

// "group attrs|product attrs|context attrs" around one entry "e".
std::string feed(const std::string& group, const std::string& product, const std::string& context = "")
{
    // Only one entry, "e", is placed, so `kept` yields either one string or none. The table below
    // relies on this.
    return "<ads><group " + group + "><product " + product + "><context " + context + ">" + entry("e", "1") +
           "</context></product></group></ads>";
}

// The ids of every entry of every context, "context:entry" each.
std::vector<std::string> kept(const std::string& body, const FeedFilter& filter = here)
{
    // Contexts are listed in feed order and entries in context order, so the strings follow the
    // document.
    std::vector<std::string> out;
    const auto provider = parsed(body, filter, 1);
    for (const auto& context : provider->contexts())
        for (const auto& e : context->entries)
            out.push_back(context->id + ":" + e->id);
    return out;
}

} // namespace

TEST(AdvertisementFeed, FiltersGroupsAndProducts)
{
    struct Case {
        const char* name;
        std::string body;
        FeedFilter filter;
        bool kept;
    };
    FeedFilter germany = here;
    germany.country = "DE";
    FeedFilter noCountry = here;
    noCountry.country = "";
    FeedFilter windows = here;
    windows.platform = "windows-32";
    // `kept` true means the single entry survives the group and product filters. Each case carries
    // its name so that a failing line can be identified.
    const std::vector<Case> cases = {
        {"region list with a blank admits GB", feed("region=\"US, GB\" locale=\"en\"", ""), here, true},
        {"region US skips DE", feed("region=\"US\"", ""), germany, false},
        {"region US admits an unknown country", feed("region=\"US\"", ""), noCountry, true},
        {"locale without region admits any country", feed("locale=\"en\"", ""), germany, true},
        {"other locale skipped", feed("locale=\"de,fr\"", ""), here, false},
        {"region is case-sensitive", feed("region=\"gb\"", ""), here, false},
        {"product other skipped", feed("", "id=\"other\""), here, false},
        {"product without id taken", feed("", "os=\"linux-64\""), here, true},
        {"os windows-64 skipped on windows-32", feed("", "os=\"windows-64\""), windows, false},
        {"os matching taken", feed("", "id=\"glimmet\" os=\"windows-32\""), windows, true},
        {"below min-version skipped", feed("", "min-version=\"1.0.2.0\""), here, false},
        {"above max-version skipped", feed("", "max-version=\"1.0.1.49\""), here, false},
        {"inside the range taken", feed("", "min-version=\"1.0.1.50\" max-version=\"1,0,2,0\""), here, true},
        {"unreadable bounds are open", feed("", "min-version=\"9\" max-version=\"x.y\""), here, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kept(c.body, c.filter).size(), c.kept ? 1u : 0u) << c.name;
}

TEST(AdvertisementFeed, CommentsMakeEmptyContextsAndEntries)
{
    const std::string body = "<ads><group><product>"
                             "<!-- a context that is only a comment -->"
                             "<context id=\"x\"><!-- an entry that is only a comment -->" +
                             entry("a", "2") + "</context></product></group></ads>";
    const auto contexts = parsed(body, here, 1)->contexts();
    ASSERT_EQ(contexts.size(), 2u);
    // A comment standing where a context would be is kept as a context with no id and no entries.
    EXPECT_TRUE(contexts[0]->id.empty());
    EXPECT_TRUE(contexts[0]->entries.empty());
    ASSERT_EQ(contexts[1]->entries.size(), 2u);
    // A comment-only entry comes back with rate 0 and an empty url, and it still takes the first
    // slot ahead of "a".
    EXPECT_EQ(contexts[1]->entries[0]->rate, 0);
    EXPECT_TRUE(contexts[1]->entries[0]->url.empty());
    EXPECT_EQ(contexts[1]->entries[1]->id, "a");
}

TEST(AdvertisementFeed, ValuesKeptExactlyAndRatesRead)
{
    const std::string body = "<ads><g><p><c>"
                             "<ad id=\"a\" rate=\"7\"><url>\n    http://x/a\n  </url><text>Grüße</text>"
                             "<imageurl>http://x/a.png</imageurl></ad>"
                             "<ad id=\"b\" rate=\"3x\"/><ad id=\"c\" rate=\"-4\"/><ad id=\"d\"/><ad rate=\" 5\"/>"
                             "</c></p></g></ads>";
    const auto entries = parsed(body, here, 1)->contexts().at(0)->entries;
    ASSERT_EQ(entries.size(), 5u);
    // Whitespace around the url is kept as written, not trimmed.
    EXPECT_EQ(entries[0]->url, "\n    http://x/a\n  ");
    EXPECT_EQ(entries[0]->text, "Grüße");
    EXPECT_EQ(entries[0]->imageUrl, "http://x/a.png");
    EXPECT_EQ(entries[0]->rate, 7);
    // "3x", "-4", a missing rate and " 5" with a leading space all read as rate 0. Only the plain
    // "7" counts.
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_EQ(entries[i]->rate, 0) << i;
}

TEST(AdvertisementFeed, NotXmlOrOverTheCapIsAFailure)
{
    EXPECT_EQ(parseFeed("this is not a feed", here, 1).error(), ClientError::Unreadable);
    EXPECT_EQ(parseFeed("<ads><group></ads>", here, 1).error(), ClientError::Unreadable);
    // The spaces alone fill kFeedLimit, so the surrounding tags push the body over the cap. The
    // failure's reason names the cap.
    const std::string huge = "<ads>" + std::string(limits::kFeedLimit, ' ') + "</ads>";
    EXPECT_EQ(parseFeed(huge, here, 1).reason(), "over its size cap");
}

TEST(AdvertisementFeed, VersionsParsedInFourParts)
{
    EXPECT_EQ(parseVersion("1.0.1.50"), (1ull << 48) | (1ull << 16) | 50);
    EXPECT_EQ(parseVersion("1,0,1,50"), parseVersion("1.0.1.50"));
    // Rejected inputs: too few or too many parts, a non-digit, a part such as 70000 that does not
    // fit in 16 bits, an empty part, and a leading space.
    for (const char* bad : {"", "1.0.1", "1.0.1.50.1", "1.0.1.x", "1.0.1.70000", "1..1.1", " 1.0.1.5"})
        EXPECT_FALSE(parseVersion(bad).has_value()) << bad;
    // Empty bounds leave the range open, so even an unreadable version counts as inside it.
    EXPECT_TRUE(versionInRange("", "", "not a version"));
}
