// Walks that fetch ahead: page order kept, at most six connections to the site, a photo
// page that fails ahead still leaves the walk to be resumed.
#include "load_test_support.h"

#include "core/load/load_status.h"
#include "core/store/users.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

namespace store = brevane::store;
namespace load = brevane::load;
using namespace loadtest;

namespace {

std::size_t positionOf(const std::vector<sample_site::RecordedRequest>& requests, const std::string& target)
{
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (requests[i].target == target)
            return i;
    }
    return requests.size();
}

// Photo pages answer at uneven speeds, so pages fetched ahead arrive out of order.
void slowDown(const std::string& name, int largeDelayMs)
{
    const auto ids = site().photoIds(name);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        sample_site::Fault page;
        page.headerDelayMs = i % 4 == 1 ? 60 : 5;
        site().setFault(site().photoPath(ids[i]), page);
        sample_site::Fault large;
        large.headerDelayMs = largeDelayMs;
        site().setFault(site().largePicturePath(ids[i]), large);
    }
}

TEST(WalkOverlap, FetchesAheadButReportsInPageOrder)
{
    site().addUser("olga", 45);
    slowDown("olga", 0);
    const auto ids = site().photoIds("olga");
    site().resetPeakConnections();
    const std::size_t before = site().requests().size();

    auto load = follow(nullptr, "olga");

    EXPECT_EQ(load->status, load::LoadOk);
    EXPECT_EQ(load->ids(), ids);
    EXPECT_GE(site().peakConnections(), 3); // photo pages were fetched side by side
    // Each page and thumbnail once; no list page beyond the last.
    EXPECT_EQ(countRequests(Kind::List, before), 3);
    EXPECT_EQ(countRequests(Kind::PhotoPage, before), 45);
    EXPECT_EQ(countRequests(Kind::Thumbnail, before), 45);
    // The next list page is asked for while the photos of the one before are still read.
    const auto requests = site().requests();
    EXPECT_LT(positionOf(requests, site().listPath("olga", 2)), positionOf(requests, site().photoPath(ids[19])));
    ASSERT_TRUE(waitForLoads());
    site().clearFaults();
}

TEST(WalkOverlap, TwoLoadsAndTheirDownloadsKeepSixConnections)
{
    site().addUser("pete", 40);
    site().addUser("rosa", 40);
    slowDown("pete", 30);
    slowDown("rosa", 30);
    TempDir out;
    auto folder = store::createFolderHandle(out.path());
    site().resetPeakConnections();

    auto pete = std::async(std::launch::async, [&] { return follow(folder, "pete"); });
    auto rosa = follow(folder, "rosa");
    EXPECT_EQ(rosa->status, load::LoadOk);
    EXPECT_EQ(rosa->ids(), site().photoIds("rosa"));
    EXPECT_EQ(pete.get()->ids(), site().photoIds("pete"));
    ASSERT_TRUE(waitForLoads());
    EXPECT_LE(site().peakConnections(), 6);
    // The cap was pressed on, not merely never reached; how hard depends on the machine.
    EXPECT_GE(site().peakConnections(), 3);
    // Recorded in page order, every picture on disk.
    auto stored = readStore(out.path());
    for (const char* name : {"pete", "rosa"}) {
        std::vector<std::string> ids;
        for (const auto& photo : findUser(*stored, name)->photoList()) {
            ids.emplace_back(photo->record()->desc().id());
            EXPECT_FALSE(photo->localFile().empty()) << photo->record()->desc().id();
        }
        EXPECT_EQ(ids, site().photoIds(name));
    }
    site().clearFaults();
}

TEST(WalkOverlap, PhotoPageFailingAheadIsFetchedByTheNextUpdate)
{
    site().addUser("quinn", 12);
    const auto ids = site().photoIds("quinn");
    sample_site::Fault failing;
    failing.status = 500;
    failing.times = 1;
    site().setFault(site().photoPath(ids[6]), failing);
    TempDir out;
    auto folder = store::createFolderHandle(out.path());

    auto first = follow(folder, "quinn");
    EXPECT_EQ(first->status, load::LoadIncomplete);
    auto expected = ids;
    expected.erase(expected.begin() + 6);
    EXPECT_EQ(first->ids(), expected);

    auto second = update(folder, first->user);
    EXPECT_EQ(second->status, load::LoadOk);
    EXPECT_EQ(second->ids(), std::vector<std::string>{ids[6]});
    ASSERT_TRUE(waitForLoads());

    site().clearRequests();
    EXPECT_EQ(update(folder, first->user)->status, load::NothingNew);
    EXPECT_EQ(site().requests().size(), 2u);
}

} // namespace
