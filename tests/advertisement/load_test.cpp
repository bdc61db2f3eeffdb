/*
 * Checks the advertisement feed loader against a local sample site. `load` fetches an address and
 * hands a `Provider::State`, with a `Provider` on success, to a callback; `loadAsync` does the
 * same on another thread. `loadNow` wraps the synchronous call for each test. The site serves
 * bodies with faults such as an early close or a set Content-Length, and the provider is probed
 * through `contexts()` and `pick()`.
 */
#include "core/feeds/advertisement/load.h"
#include "core/feeds/limits/feed_limits.h"
#include "testing/sample-site/sample_site.h"
#include "tests/feed_limits/feed_site_test.h"
#include "tests/feed_limits/limit_cases.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace brevane::feeds::advertisement;

namespace {

const char feedPath[] = "/files/advertisement/glimmet.xml";

class AdvertisementLoad : public FeedSiteTest {
protected:
    struct Outcome {
        Provider::State state{};
        std::shared_ptr<Provider> result;
    };

    // The count is checked as soon as `load` returns, so the callback must have run exactly once
    // before that return; the outcome keeps the state and provider it was given.
    Outcome loadNow(const std::string& address)
    {
        Outcome outcome;
        int calls = 0;
        load(
            address, "glimmet", "linux-64", "1.0.1.50", "GB", "en",
            [&](Provider::State state, std::shared_ptr<Provider> p) {
                ++calls;
                outcome = {state, std::move(p)};
            },
            "brevane(Linux)");
        EXPECT_EQ(calls, 1);
        return outcome;
    }
};

} // namespace

TEST_F(AdvertisementLoad, ReadyWithTheFeedAndTheRequestForm)
{
    // The first group names region DE, not the GB that `loadNow` asks for, and one context is
    // expected in all.
    site.serve(feedPath, "text/xml",
               "<ads><g region=\"DE\"><p><c/></p></g><g><p id=\"glimmet\"><c id=\"x\">"
               "<ad id=\"a\" rate=\"1\"/></c></p></g></ads>");
    const auto outcome = loadNow(site.base() + feedPath);
    ASSERT_EQ(outcome.state, Provider::Ready);
    ASSERT_TRUE(outcome.result);
    ASSERT_EQ(outcome.result->contexts().size(), 1u);
    EXPECT_EQ(outcome.result->pick("x")->id(), "a");

    // The last argument given to `load` is the string the single request to the site is checked
    // for.
    expectOneRequestFrom("brevane(Linux)");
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
        Provider::State state;
    };
    // A missing path and an https address with nothing listening both fail the download. A
    // plain-text body and a body cut short by the early close both count as parse errors rather
    // than download errors.
    const Case cases[] = {
        {site.base() + "/missing.xml", Provider::DownloadError},
        {"https://127.0.0.1/feed.xml", Provider::DownloadError},
        {site.base() + "/not-xml", Provider::ParseError},
        {site.base() + "/cut", Provider::ParseError},
    };
    for (const auto& c : cases) {
        const auto outcome = loadNow(c.address);
        EXPECT_EQ(outcome.state, c.state) << c.address;
        EXPECT_FALSE(outcome.result) << c.address;
    }
}

TEST_F(AdvertisementLoad, FeedsAtAndBeyondTheLimits)
{
    using feedlimitcases::repeat;
    // One entry `depth` elements deep in all (the entry itself is the fifth level).
    const auto feed = [](int depth, std::size_t size) {
        // With depth 7, `inner` is two nested `<x>` pairs inside `ad`, which is itself the fifth
        // level.
        const std::string inner = repeat("<x>", depth - 5) + repeat("</x>", depth - 5);
        std::string body = "<ads><g><p><c><ad id=\"a\" rate=\"1\">" + inner + "</ad></c></p></g></ads>";
        // Spaces go in just before the closing `</ads>`, the last six characters, so the body
        // grows to exactly `size` bytes.
        if (size > body.size())
            body.insert(body.size() - 6, size - body.size(), ' ');
        return body;
    };
    for (const auto& c : feedlimitcases::cases(feed, 5, "<ads><g><p><c><ad>")) {
        site.serve(feedPath, "text/xml", c.body);
        sample_site::Fault fault;
        // Each case may also set the Content-Length the site declares for the response.
        fault.contentLength = c.contentLength;
        site.setFault(feedPath, fault);
        const auto outcome = loadNow(site.base() + feedPath);
        // A feed past a limit is refused as a parse error, and no provider is given.
        EXPECT_EQ(outcome.state, c.admitted ? Provider::Ready : Provider::ParseError) << c.name;
        EXPECT_EQ(outcome.result != nullptr, c.admitted) << c.name;
        if (outcome.result) {
            // The only context has no id, so an empty request reaches it.
            EXPECT_EQ(outcome.result->pick("")->id(), "a") << c.name;
        }
    }
}

TEST_F(AdvertisementLoad, AsyncRunsOnAWorkerAndRefusesBadAddresses)
{
    site.serve(feedPath, "text/xml", "<ads/>");
    std::promise<Provider::State> done;
    auto future = done.get_future();
    const auto caller = std::this_thread::get_id();
    // An accepted address makes `loadAsync` return true and report later from another thread; the
    // future waits at most 30 seconds for that report.
    ASSERT_TRUE(loadAsync(
        site.base() + feedPath, "glimmet", "linux-64", "1.0.1.50", "", "",
        [&, caller](Provider::State state, std::shared_ptr<Provider> p) {
            EXPECT_TRUE(std::this_thread::get_id() != caller);
            // An empty feed still gives a provider, one with no contexts.
            EXPECT_TRUE(p && p->contexts().empty());
            done.set_value(state);
        },
        "ua"));
    ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(future.get(), Provider::Ready);

    int calls = 0;
    Provider::State state{};
    // An address that cannot be parsed is refused at once. `loadAsync` returns false, and the
    // callback has already run once, with BadAddress and no provider.
    EXPECT_FALSE(loadAsync(
        "not an address", "glimmet", "", "", "", "",
        [&](Provider::State s, std::shared_ptr<Provider> p) {
            ++calls;
            state = s;
            EXPECT_FALSE(p);
        },
        "ua"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(state, Provider::BadAddress);
}
