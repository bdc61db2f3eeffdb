// A busy site is asked again after the wait it names; one host never sees more than six
// connections from us at once, page fetches and downloads together.
#include "core/http/client.h"
#include "core/http/download_service.h"
#include "core/http/errors.h"
#include "core/http/fetch_page.h"
#include "core/http/retry_after.h"
#include "core/runtime/transfer_slots.h"
#include "testing/sample-site/sample_site.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

using namespace brevane::http;
using brevane::runtime::TransferSlots;
using sample_site::Fault;
using sample_site::SampleSite;
namespace fs = std::filesystem;
using std::chrono::seconds;

namespace {

// retryDelay takes a whole number of seconds and ignores surrounding blanks (" 7\t" gives 7). It
// caps the value at 60, so both 61 and a 20-digit number give 60. An empty, negative, fractional,
// worded or date value gives 5. Of the statuses checked, only 429 and 503 count as "ask again".
TEST(RetryDelay, SecondsCappedOrFiveWhenUnreadable)
{
    const struct {
        const char* header;
        seconds delay;
    } cases[] = {
        {"0", seconds(0)},
        {"1", seconds(1)},
        {" 7\t", seconds(7)},
        {"60", seconds(60)},
        {"61", seconds(60)},
        {"99999999999999999999", seconds(60)},
        {"", seconds(5)},
        {"-3", seconds(5)},
        {"1.5", seconds(5)},
        {"soon", seconds(5)},
        {"Wed, 21 Oct 2015 07:28:00 GMT", seconds(5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(retryDelay(c.header), c.delay) << '"' << c.header << '"';
    EXPECT_TRUE(isRetryStatus(statusError(429)));
    EXPECT_TRUE(isRetryStatus(statusError(503)));
    EXPECT_FALSE(isRetryStatus(statusError(500)));
    EXPECT_FALSE(isRetryStatus(make_error_code(ClientError::ShortBody)));
}

// Settles when the transfer reports its end.
struct Transfer {
    // Set once, with the first state other than Started.
    std::promise<DownloadState> end;
    DownloadCallbacks callbacks()
    {
        // Started is skipped, so the promise only ever holds an end state such as Finished or
        // Failed.
        return {[this](DownloadState state) {
                    if (state != Started)
                        end.set_value(state);
                },
                {},
                {}};
    }
    // Call at most once per Transfer, since a promise hands out its future only once.
    DownloadState wait()
    {
        auto future = end.get_future();
        // A transfer that never ends yields Started after 30 seconds. No expectation accepts
        // Started, so a hang fails the test instead of blocking it.
        return future.wait_for(seconds(30)) == std::future_status::ready ? future.get() : Started;
    }
};

class PolitenessTest : public testing::Test {
protected:
    void SetUp() override
    {
        site.start();
        // The process id and the test name keep concurrent runs and different tests out of each
        // other's directory.
        dir = fs::temp_directory_path() / ("glimmet-polite-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        id = site.photoIds("alice").front();
    }
    void TearDown() override
    {
        // Whatever happened, every connection slot was given back.
        EXPECT_EQ(TransferSlots::instance().openNow("127.0.0.1:" + std::to_string(site.port())), 0);
        fs::remove_all(dir);
    }
    std::string url(const std::string& path) const { return site.base() + path; }
    // Builds a Fault that answers `status` with the given Retry-After value for `times` requests;
    // the cases use -1 for "every request".
    static Fault busy(int status, const char* retryAfter, int times)
    {
        Fault fault;
        fault.status = status;
        fault.retryAfter = retryAfter;
        fault.times = times;
        return fault;
    }

    SampleSite site{{{{"alice", 12}}, 20, 0, 3, 0}};
    fs::path dir;
    std::string id;
};

TEST_F(PolitenessTest, BusyAnswersAreAskedAgainAtMostThreeTimes)
{
    // `requests` counts what the site saw. A fetch that succeeds needs one request per busy answer
    // plus one, so 503 twice gives 3 and 429 three times gives 4. "503 always" stops at 4, the
    // first request and three more. A 500 is never asked again, so it stays at 1.
    const struct {
        const char* name;
        Fault fault;
        bool fetched;
        std::size_t requests;
    } cases[] = {
        {"503 twice", busy(503, "0", 2), true, 3},
        {"429 three times", busy(429, "0", 3), true, 4},
        {"503 always", busy(503, "0", -1), false, 4},
        {"500 is not asked again", busy(500, "0", 1), false, 1},
    };
    for (const auto& c : cases) {
        // A page fetch and a download meet the same answers.
        site.clearRequests();
        site.setFault(site.thumbnailPath(id), c.fault);
        const auto page = fetchPage(url(site.thumbnailPath(id)));
        EXPECT_EQ(static_cast<bool>(page), c.fetched) << c.name;
        EXPECT_EQ(site.requests().size(), c.requests) << c.name;
        // `page` is checked again so a failed fetch is never dereferenced when an expectation
        // above has already failed.
        if (c.fetched && page) {
            EXPECT_EQ(page->body, site.thumbnailBytes(id)) << c.name;
        }

        site.clearRequests();
        site.setFault(site.largePicturePath(id), c.fault);
        Transfer transfer;
        startDownload(createDownloadService(), url(site.largePicturePath(id)), dir / "p.jpg", transfer.callbacks());
        EXPECT_EQ(transfer.wait(), c.fetched ? Finished : Failed) << c.name;
        EXPECT_EQ(site.requests().size(), c.requests) << c.name;
        EXPECT_EQ(fs::exists(dir / "p.jpg"), c.fetched) << c.name;
        // Removed so that the next case's exists check starts from no file.
        fs::remove(dir / "p.jpg");
    }
}

TEST_F(PolitenessTest, RetryWaitsForRetryAfter)
{
    site.setFault(site.thumbnailPath(id), busy(429, "1", 1));
    site.setFault(site.largePicturePath(id), busy(503, "1", 1));
    const auto started = std::chrono::steady_clock::now();
    Transfer transfer;
    // The download runs on its own while fetchPage blocks, so both one-second Retry-After waits
    // run at once. The 1000 ms lower bound shows each wait was kept.
    startDownload(createDownloadService(), url(site.largePicturePath(id)), dir / "p.jpg", transfer.callbacks());
    EXPECT_TRUE(fetchPage(url(site.thumbnailPath(id))));
    EXPECT_EQ(transfer.wait(), Finished);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1000));
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000)); // the two waits overlap
}

TEST_F(PolitenessTest, FetchesAndDownloadsShareSixConnectionsToOneHost)
{
    const auto ids = site.photoIds("alice");
    for (const auto& photo : ids) {
        Fault slow;
        // A 40 ms delay before the headers keeps each connection open long enough for many to
        // overlap.
        slow.headerDelayMs = 40;
        site.setFault(site.largePicturePath(photo), slow);
        site.setFault(site.photoPath(photo), slow);
    }
    // One of them is busy at first: its waits hold no connection.
    site.setFault(site.photoPath(ids[0]), busy(503, "1", 1));
    // Only connections made from here on count toward the peak.
    site.resetPeakConnections();

    std::vector<std::unique_ptr<Transfer>> transfers;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        transfers.push_back(std::make_unique<Transfer>());
        // Each download writes its own file, named by index, so none overwrite another.
        startDownload(createDownloadService(), url(site.largePicturePath(ids[i])), dir / (std::to_string(i) + ".jpg"),
                      transfers.back()->callbacks());
    }
    std::vector<std::thread> threads;
    std::vector<int> fetched(ids.size(), 0);
    for (std::size_t i = 0; i < ids.size(); ++i)
        threads.emplace_back([&, i] {
            const auto page = fetchPage(url(site.photoPath(ids[i])));
            fetched[i] = page && !page->body.empty();
        });
    // All fetch threads are joined before `fetched` is read.
    for (auto& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(fetched[i]) << i;
        EXPECT_EQ(transfers[i]->wait(), Finished) << i;
    }
    // The limit of six covers downloads and page fetches together.
    EXPECT_LE(site.peakConnections(), 6);
    EXPECT_GE(site.peakConnections(), 4); // they did run side by side
}

} // namespace
