/*
 * Checks the notification fetch against a local sample site: a good feed, a missing file, a
 * cut-off feed, feeds at and beyond the size and depth limits, and the asynchronous call. A
 * successful check returns true and hands the parsed notification to the handler. A failed one
 * returns false and hands over null. The handler runs once per call, and has already run when the
 * synchronous call returns.
 */
#include "core/feeds/notification/check.h"
#include "core/feeds/limits/feed_limits.h"
#include "testing/sample-site/sample_site.h"
#include "tests/feed_limits/feed_site_test.h"
#include "tests/feed_limits/limit_cases.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace brevane::feeds::notification;

namespace {

// The one path each test serves its feed at; later serves replace the body held there.
const char feedPath[] = "/files/notification/glimmet.xml";

using NotificationCheck = FeedSiteTest;

} // namespace

TEST_F(NotificationCheck, FetchesParsesAndSendsTheGivenUserAgent)
{
    site.serve(feedPath, "text/xml", "<notification><id>7</id><message>hi</message></notification>");
    int calls = 0;
    std::shared_ptr<Notification> got;
    // The handler has already run by the time check returns, so calls and got can be read right
    // after it.
    EXPECT_TRUE(check(
        site.base() + feedPath,
        [&](bool ok, std::shared_ptr<Notification> n) {
            ++calls;
            EXPECT_TRUE(ok);
            got = std::move(n);
        },
        "Kestro Glimmet 1.0.1.50, linux-64"));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->common().message, "hi");

    expectOneRequestFrom("Kestro Glimmet 1.0.1.50, linux-64");

    // With no user agent given, the request must carry the default one expected below.
    check(site.base() + feedPath, [](bool, std::shared_ptr<Notification>) {});
    expectOneRequestFrom("brevane(Linux)");
}

TEST_F(NotificationCheck, FailuresCallTheHandlerWithNull)
{
    site.serve("/bad.xml", "text/xml", "<notification><id>");
    // The first address is never served and the second is cut off inside an element; both must
    // fail the same way.
    for (const std::string& url : {site.base() + "/missing.xml", site.base() + "/bad.xml"}) {
        int calls = 0;
        EXPECT_FALSE(check(
            url,
            [&](bool ok, std::shared_ptr<Notification> n) {
                ++calls;
                EXPECT_FALSE(ok);
                EXPECT_FALSE(n);
            },
            "ua"))
            << url;
        EXPECT_EQ(calls, 1) << url;
    }
}

TEST_F(NotificationCheck, FeedsAtAndBeyondTheLimits)
{
    using feedlimitcases::repeat;
    // A message and elements `depth` levels deep in all, padded to `size` bytes.
    const auto feed = [](int depth, std::size_t size) {
        // Example: depth 3 gives the root with a message and two nested x elements, making three
        // levels below the document.
        std::string body = "<notification><message>hi</message>" + repeat("<x>", depth - 1) +
                           repeat("</x>", depth - 1) + "</notification>";
        if (size > body.size())
            body.insert(body.size() - 15, size - body.size(), ' ');
        return body;
    };
    for (const auto& c : feedlimitcases::cases(feed, 1, "<notification>")) {
        site.serve(feedPath, "text/xml", c.body);
        sample_site::Fault fault;
        // The declared content length comes from the case, so it can disagree with the body
        // actually sent.
        fault.contentLength = c.contentLength;
        site.setFault(feedPath, fault);
        int calls = 0;
        std::shared_ptr<Notification> got;
        EXPECT_EQ(check(
                      site.base() + feedPath,
                      [&](bool ok, std::shared_ptr<Notification> n) {
                          ++calls;
                          // Success and a non-null notification go together, whether or not the
                          // case is admitted.
                          EXPECT_EQ(ok, n != nullptr);
                          got = std::move(n);
                      },
                      "ua"),
                  c.admitted)
            << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(got ? got->common().message : "", c.admitted ? "hi" : "") << c.name;
    }
}

TEST_F(NotificationCheck, AsyncRunsOnAWorkerAndRefusesBadAddresses)
{
    site.serve(feedPath, "text/xml", "<notification><id>1</id></notification>");
    std::promise<bool> done;
    auto future = done.get_future();
    ASSERT_TRUE(
        checkAsync(site.base() + feedPath, [&](bool ok, std::shared_ptr<Notification>) { done.set_value(ok); }));
    // The handler runs later, so the test blocks on the promise it fulfils, waiting at most 30
    // seconds.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(future.get());

    bool called = false;
    // A string that is not an address is refused before any fetch, and the handler has not run by
    // the time checkAsync returns.
    EXPECT_FALSE(checkAsync("no address", [&](bool, std::shared_ptr<Notification>) { called = true; }));
    EXPECT_FALSE(called);
}
