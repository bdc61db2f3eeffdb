/*
 * Checks the feed admission rules. feedAdmissible must count element depth the way the XML reader
 * nests elements, and must refuse anything it cannot follow. It must also keep an inclusive byte
 * cap at kFeedLimit. siteRequest's address check must depend on the kind of address the site
 * itself has. The depth table runs each body through feedAdmissible, and a second test parses
 * admitted bodies with Boost's XML reader to confirm that the pass and the reader agree on a depth
 * of 64.
 */
#include "core/feeds/limits/feed_limits.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace brevane::feeds::limits;

namespace {

// Concatenates `times` copies of `part`; reserving the final size up front keeps the 300000-copy
// bodies from reallocating as they grow.
std::string repeat(const std::string& part, int times)
{
    std::string out;
    out.reserve(part.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

// `depth` elements one inside the other around `inner`.
std::string nested(int depth, const std::string& inner = "")
{
    return repeat("<a>", depth) + inner + repeat("</a>", depth);
}

// One table row: a label printed on failure, the feed body, and whether feedAdmissible must accept
// it.
struct Case {
    const char* name;
    std::string body;
    bool admitted;
};

} // namespace

TEST(FeedAdmissible, DepthCountedAsTheXmlReaderNestsIt)
{
    // Depth counts open elements, and an empty element such as <b/> or <b /> counts as one level.
    // So nested(63, "<b/>") is 64 deep and passes, while nested(64, "<b />") is 65 and fails.
    // Siblings close before the next one opens, so three 64-deep trees side by side stay at 64.
    // The 300000-deep row never closes, which keeps it under the size cap so that only the depth
    // count can refuse it.
    const Case cases[] = {
        {"64 deep", nested(64), true},
        {"65 deep", nested(65), false},
        {"empty element at 64", nested(63, "<b/>"), true},
        {"empty element at 65", nested(64, "<b />"), false},
        {"siblings do not add up", repeat(nested(64), 3), true},
        {"declaration and tags inside text-like parts",
         "<?xml version=\"1.0\"?>" +
             nested(63, "a > b<!-- <b><b> --><![CDATA[<b><b>]]><?pi <b><b> ?><c x=\"<b><b>\" y='>'/>") +
             "<!-- after -->",
         true},
        // Closing tags hidden where the reader does not look must not lower the count.
        {"closings in a comment", nested(64, "<!-- </a></a> --><b></b>"), false},
        {"closings in CDATA", nested(64, "<![CDATA[</a></a>]]><b></b>"), false},
        {"closings in a processing instruction", nested(64, "<?pi </a></a>?><b></b>"), false},
        {"closings in a quoted value", nested(63, "<b x=\"</a></a>\"><b></b></b>"), false},
        {"closings in a single-quoted value", nested(63, "<b x='</a></a>' y=\"/>\"><b></b></b>"), false},
        // Quotes the reader takes as part of a name start no value.
        {"quote in an element name", nested(63, "<b='><c></c>'</b='>"), false},
        {"quote in an attribute name", nested(63, "<b x'y='v'><c></c>'</b>"), false},
        // What the pass cannot follow is refused.
        {"unterminated comment", "<a><!-- </a>", false},
        {"unterminated CDATA", "<a><![CDATA[ </a>", false},
        {"unterminated instruction", "<a><? </a>", false},
        {"unterminated value", "<a x=\"1></a>", false},
        {"value without quotes", "<a x=1></a>", false},
        {"document type", "<!DOCTYPE a><a/>", false},
        {"closing without opening", "</a><a></a>", false},
        {"nameless tag", "<a><></a>", false},
        {"closing tag with attributes", "<a></a x=\">\">", false},
        {"300000 deep, unclosed and under the size cap", repeat("<a>", 300'000), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(feedAdmissible(c.body), c.admitted) << c.name;
}

TEST(FeedAdmissible, AdmittedFeedsStayWithinTheReadersDepth)
{
    // Whatever passes must be something the reader nests no deeper than the limit.
    for (const std::string& body : {nested(63, "<!-- x --><b x='>'/>"), nested(63, "<b x=\"/>\"></b>")}) {
        ASSERT_TRUE(feedAdmissible(body)) << body;
        boost::property_tree::ptree tree;
        std::istringstream stream(body);
        boost::property_tree::read_xml(stream, tree);
        int depth = 0;
        // Descends one level per pass. Boost stores attributes and comments under child keys
        // beginning with '<' (such as <xmlattr> and <xmlcomment>), so those are skipped and only
        // element children are followed. The loop stops at a node with no element child, so
        // nested(63, "<b .../>") gives 63 <a> levels plus <b>, 64 in all.
        for (const auto* level = &tree; !level->empty(); ++depth) {
            auto child = level->begin();
            while (child != level->end() && child->first.front() == '<')
                ++child;
            if (child == level->end())
                break;
            level = &child->second;
        }
        EXPECT_EQ(depth, 64) << body;
    }
}

TEST(FeedAdmissible, SizeCapInclusive)
{
    const std::string frame = "<a></a>";
    // Three bytes of opening tag, four of closing tag and kFeedLimit - 7 bytes of text make
    // exactly kFeedLimit bytes; one trailing space then puts it one byte over.
    const std::string atCap = "<a>" + std::string(kFeedLimit - frame.size(), 'x') + "</a>";
    ASSERT_EQ(atCap.size(), kFeedLimit);
    EXPECT_TRUE(feedAdmissible(atCap));
    EXPECT_FALSE(feedAdmissible(atCap + " "));
}

// Our site's requests, redirects included, reach public addresses and those of the kind of
// the site's own host; judged on the rule alone, nothing is connected to or looked up (the
// sites are address literals).
TEST(SiteRequest, AddressRuleFollowsTheKindOfOurSite)
{
    using boost::asio::ip::make_address;
    struct Case {
        const char* site;
        const char* address;
        bool allowed;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"http://127.0.0.1:8080/feed.xml", "127.0.0.2", true},
             {"http://127.0.0.1:8080/feed.xml", "93.184.216.34", true},
             {"http://127.0.0.1:8080/feed.xml", "0.0.0.0", false},
             {"http://127.0.0.1:8080/feed.xml", "192.168.1.5", false},
             {"http://192.168.1.2/feed.xml", "192.168.1.5", true},
             {"http://192.168.1.2/feed.xml", "127.0.0.1", false},
             {"https://93.184.216.34/feed.xml", "127.0.0.1", false},
             {"https://93.184.216.34/feed.xml", "10.0.0.1", false},
             {"https://93.184.216.34/feed.xml", "93.184.216.35", true},
         }) {
        const auto request = brevane::feeds::limits::siteRequest("ua", 1024, c.site);
        // Stops the row before an empty allowAddress would be called.
        ASSERT_TRUE(request.allowAddress);
        EXPECT_EQ(request.allowAddress(make_address(c.address)), c.allowed) << c.site << " -> " << c.address;
    }
}
