#include "core/feeds/advertisement/load.h"
#include "core/feeds/limits/feed_limits.h"
#include "testing/sample-site/sample_site.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace brevane::advertisement;

namespace {

const char feedPath[] = "/files/advertisement/glimmet.xml";

class AdvertisementLoad : public ::testing::Test {
protected:
    void SetUp() override { site.start(); }

    struct Outcome {
        provider::State state{};
        std::shared_ptr<provider> result;
    };

    Outcome loadNow(const std::string& address)
    {
        Outcome outcome;
        int calls = 0;
        load(
            address, "glimmet", "linux-64", "1.0.1.50", "GB", "en",
            [&](provider::State state, std::shared_ptr<provider> p) {
                ++calls;
                outcome = {state, std::move(p)};
            },
            "brevane(Linux)");
        EXPECT_EQ(calls, 1);
        return outcome;
    }

    sample_site::SampleSite site;
};

} // namespace

TEST_F(AdvertisementLoad, ReadyWithTheFeedAndTheRequestForm)
{
    site.serve(feedPath, "text/xml",
               "<ads><g region=\"DE\"><p><c/></p></g><g><p id=\"glimmet\"><c id=\"x\">"
               "<ad id=\"a\" rate=\"1\"/></c></p></g></ads>");
    const auto outcome = loadNow(site.base() + feedPath);
    ASSERT_EQ(outcome.state, provider::Ready);
    ASSERT_TRUE(outcome.result);
    ASSERT_EQ(outcome.result->contexts().size(), 1u);
    EXPECT_EQ(outcome.result->pick("x")->id(), "a");

    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].raw.find("User-Agent: brevane(Linux)\r\n"), std::string::npos);
    EXPECT_NE(requests[0].raw.find("Connection: close\r\n"), std::string::npos);
}

TEST_F(AdvertisementLoad, FailuresGiveTheirStateAndNoProvider)
{
    site.serve("/not-xml", "text/plain", "this is not a feed");
    site.serve("/cut", "text/xml", "<ads><g><p><c><ad id=\"a\" rate=\"1\"/></c></p></g></ads>");
    sample_site::Fault cut;
    cut.closeEarly = true;
    site.setFault("/cut", cut);

    struct Case {
        std::string address;
        provider::State state;
    };
    const Case cases[] = {
        {site.base() + "/missing.xml", provider::DownloadError},
        {"https://127.0.0.1/feed.xml", provider::DownloadError},
        {site.base() + "/not-xml", provider::ParseError},
        {site.base() + "/cut", provider::ParseError},
    };
    for (const auto& c : cases) {
        const auto outcome = loadNow(c.address);
        EXPECT_EQ(outcome.state, c.state) << c.address;
        EXPECT_FALSE(outcome.result) << c.address;
    }
}

TEST_F(AdvertisementLoad, FeedsAtAndBeyondTheLimits)
{
    const auto repeat = [](const std::string& part, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += part;
        return out;
    };
    // One entry `depth` elements deep in all (the entry itself is the fifth level).
    const auto feed = [&](int depth, std::size_t size = 0) {
        const std::string inner = repeat("<x>", depth - 5) + repeat("</x>", depth - 5);
        std::string body = "<ads><g><p><c><ad id=\"a\" rate=\"1\">" + inner + "</ad></c></p></g></ads>";
        if (size > body.size())
            body.insert(body.size() - 6, size - body.size(), ' ');
        return body;
    };
    struct Case {
        const char* name;
        std::string body;
        long long contentLength; // as in sample_site::Fault
        provider::State state;
    };
    const std::size_t cap = brevane::feedlimits::kFeedLimit;
    const Case cases[] = {
        {"64 deep", feed(64), -2, provider::Ready},
        {"65 deep", feed(65), -2, provider::ParseError},
        // Never closed, so that it stays under the size cap: the reader would recurse all the way.
        {"300000 deep", "<ads><g><p><c><ad>" + repeat("<x>", 300'000), -2, provider::ParseError},
        {"at the size cap", feed(5, cap), -2, provider::Ready},
        {"over the size cap", feed(5, cap + 1), -2, provider::ParseError},
        {"over the cap, not announced", feed(5, cap + 1), -1, provider::ParseError},
        {"cut short of its length", feed(5), static_cast<long long>(feed(5).size()) + 10, provider::ParseError},
    };
    for (const auto& c : cases) {
        site.serve(feedPath, "text/xml", c.body);
        sample_site::Fault fault;
        fault.contentLength = c.contentLength;
        site.setFault(feedPath, fault);
        const auto outcome = loadNow(site.base() + feedPath);
        EXPECT_EQ(outcome.state, c.state) << c.name;
        EXPECT_EQ(outcome.result != nullptr, c.state == provider::Ready) << c.name;
        if (outcome.result) {
            EXPECT_EQ(outcome.result->pick("")->id(), "a") << c.name;
        }
    }
}

TEST_F(AdvertisementLoad, AsyncRunsOnAWorkerAndRefusesBadAddresses)
{
    site.serve(feedPath, "text/xml", "<ads/>");
    std::promise<provider::State> done;
    auto future = done.get_future();
    const auto caller = std::this_thread::get_id();
    ASSERT_TRUE(load_async(
        site.base() + feedPath, "glimmet", "linux-64", "1.0.1.50", "", "",
        [&, caller](provider::State state, std::shared_ptr<provider> p) {
            EXPECT_TRUE(std::this_thread::get_id() != caller);
            EXPECT_TRUE(p && p->contexts().empty());
            done.set_value(state);
        },
        "ua"));
    ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(future.get(), provider::Ready);

    int calls = 0;
    provider::State state{};
    EXPECT_FALSE(load_async(
        "not an address", "glimmet", "", "", "", "",
        [&](provider::State s, std::shared_ptr<provider> p) {
            ++calls;
            state = s;
            EXPECT_FALSE(p);
        },
        "ua"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(state, provider::BadAddress);
}
