/*
 * Checks how a parsed advertisement feed chooses an entry. `parseFeed` keeps what matches one
 * product, platform, version, region and locale, and takes a seed that fixes the sequence of
 * choices. `pick(id)` takes the first context answering the id and draws one of its entries in
 * proportion to its rate. The last test copies a `detail::Rotation` into an `InstanceImpl` and
 * reads it back.
 */
#include "core/feeds/advertisement/feed_parser.h"
#include "core/feeds/advertisement/instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace brevane::feeds::advertisement;

namespace {

const FeedFilter here{"glimmet", "linux-64", "1.0.1.50", "GB", "en"};

// The parsed feed; a failure throws, which fails the test.
std::shared_ptr<Provider> parsed(const std::string& body, const FeedFilter& filter, std::int64_t seed)
{
    return *parseFeed(body, filter, seed);
}

const char exampleFeed[] = R"(<?xml version="1.0" encoding="utf-8"?>
<advertisements>
  <group region="US,GB" locale="en">
    <product id="glimmet" os="linux-64">
      <context>
        <ad id="a" rate="1"><url>http://example.test/a</url><text>A</text><imageurl>http://example.test/a.png</imageurl></ad>
        <ad id="b" rate="3"><url>http://example.test/b</url><text>B</text><imageurl>http://example.test/b.png</imageurl></ad>
      </context>
    </product>
  </group>
</advertisements>)";

} // namespace

TEST(AdvertisementPick, GeneratorFollowsRand48)
{
    detail::Rand48 ours(1234567);
    // Both generators start from the same seed. Scaling `nextUnit` by 2^31 (2147483648) and
    // truncating must give exactly `lrand48`'s value at each of 1000 steps.
    srand48(1234567);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(static_cast<long>(ours.nextUnit() * 2147483648.0), lrand48()) << i;
}

TEST(AdvertisementPick, WeighsEntriesByRate)
{
    auto provider = parsed(exampleFeed, here, 42);
    std::map<std::string, int> counts;
    for (int i = 0; i < 4000; ++i) {
        const auto chosen = provider->pick("");
        ASSERT_TRUE(chosen);
        ++counts[chosen->id()];
    }
    ASSERT_EQ(counts.size(), 2u);
    // Rates 1 and 3 give b three quarters of the weight: about 3000 of 4000 picks against 1000 for
    // a. The bounds 2.6 to 3.4 leave room for chance.
    const double ratio = static_cast<double>(counts["b"]) / counts["a"];
    EXPECT_GT(ratio, 2.6);
    EXPECT_LT(ratio, 3.4);

    // The same seed gives the same sequence.
    auto again = parsed(exampleFeed, here, 42);
    auto first = parsed(exampleFeed, here, 42);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(again->pick("")->id(), first->pick("")->id());
}

TEST(AdvertisementPick, TakesTheFirstContextAnsweringTheRequest)
{
    const std::string body = "<ads><g><p>"
                             "<c id=\"y\"><ad id=\"y1\" rate=\"1\"/></c>"
                             "<c id=\"x\"><ad id=\"x1\" rate=\"1\"/></c>"
                             "<c><ad id=\"any\" rate=\"1\"/></c>"
                             "</p></g></ads>";
    auto provider = parsed(body, here, 1);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(provider->pick("x")->id(), "x1");
        EXPECT_EQ(provider->pick("y")->id(), "y1");
        // An id that no context names, and the empty id, both fall to the context without an id.
        EXPECT_EQ(provider->pick("z")->id(), "any");
        EXPECT_EQ(provider->pick("")->id(), "any");
    }
    auto onlyNamed = parsed("<ads><g><p><c id=\"y\"><ad id=\"y1\" rate=\"1\"/></c></p></g></ads>", here, 1);
    EXPECT_FALSE(onlyNamed->pick("x"));
}

TEST(AdvertisementPick, NothingToWeighYieldsNoAdvertisement)
{
    // In the middle feed the first context answering the request is kept even though its only
    // entry weighs zero, so the later context with rate 1 is never reached.
    for (const char* body : {"<ads><g><p><c/></p></g></ads>",
                             "<ads><g><p><c><!-- only a comment --><ad id=\"z\" rate=\"0\"/></c>"
                             "<c><ad id=\"later\" rate=\"1\"/></c></p></g></ads>",
                             "<ads/>"})
        EXPECT_FALSE(parsed(body, here, 1)->pick("")) << body;
}

TEST(AdvertisementPick, NeverChoosesAnEntryOfWeightZero)
{
    auto provider = parsed("<ads><g><p><c><!-- c --><ad id=\"z\" rate=\"0\"/>"
                           "<ad id=\"a\" rate=\"1\"/><ad id=\"z2\" rate=\"0\"/></c></p></g></ads>",
                           here, 7);
    // The comment and the zero-rate entries on either side of a must never be drawn in any of the
    // 500 draws.
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(provider->pick("")->id(), "a");
}

TEST(AdvertisementPick, InstanceCopiesTheEntry)
{
    detail::Rotation entry{"id1", " http://u ",
                           "Gr\xC3\xBC\xC3\x9F"
                           "e \xF0\x9F\x98\x80 \xFF!",
                           "http://i", 3};
    const InstanceImpl copy(entry);
    // Changing the source after construction shows that the instance holds its own copy.
    entry.id = "changed";
    EXPECT_EQ(copy.id(), "id1");
    // The url keeps its surrounding spaces, and the entry alone gives no image data.
    EXPECT_EQ(copy.url(), " http://u ");
    EXPECT_EQ(copy.imageUrl(), "http://i");
    EXPECT_TRUE(copy.imageData().empty());
    // The display text is decoded from the UTF-8 bytes, and the byte that is not valid UTF-8
    // becomes the replacement character.
    EXPECT_EQ(copy.displayText(), "Grüße \U0001F600 \uFFFD!");
}
