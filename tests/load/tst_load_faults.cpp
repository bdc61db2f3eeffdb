// A site that cuts, resets or floods what it sends: the load fails loudly, writes no
// partial file under a final name, and a clean update afterwards completes every photo.
#include "load_test_support.h"

#include "core/load/load_status.h"
#include "core/load/load_user.h"
#include "core/http/download_service.h"
#include "core/http/downloader_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <thread>
#include <iterator>

namespace store = brevane::store;
namespace load = brevane::load;
namespace fs = std::filesystem;
using namespace loadtest;
using sample_site::Fault;

namespace {

std::vector<std::string> leftovers(const fs::path& out)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (entry.path().extension() == ".part")
            found.push_back(entry.path().filename().string());
    }
    return found;
}

struct FaultCase {
    const char* name;
    // The faulted path, given the user and its photo ids (newest first).
    std::function<std::string(const std::string&, const std::vector<std::string>&)> path;
    Fault fault;
    int status;              // of the follow
    std::size_t photosAdded; // by the follow
    bool pictureMissing;     // the faulted photo's picture is absent after the follow
    bool thumbnailMissing;   // its thumbnail is absent after the follow
    const char* failure;     // a reason the follow reported, or "" for none
    std::uint64_t sizeLimit = brevane::http::kPictureLimit;
};

class LoadFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LoadFaults, FollowFailsWithoutLossAndTheNextUpdateCompletesEveryPhoto)
{
    const FaultCase& c = GetParam();
    const std::string user = std::string("faulty_") + c.name;
    site().addUser(user, 45); // three list pages of 20
    const auto ids = site().photoIds(user);
    const std::string third = ids[2];
    site().setFault(c.path(user, ids), c.fault);
    brevane::http::DownloaderInstance::setSizeLimit(c.sizeLimit);

    TempDir out;
    auto folder = store::createFolderHandle(out.path());
    auto load = follow(folder, user);
    ASSERT_TRUE(waitForLoads());
    brevane::http::DownloaderInstance::setSizeLimit(brevane::http::kPictureLimit);

    EXPECT_EQ(load->status, c.status);
    EXPECT_EQ(load->photos.size(), c.photosAdded);
    EXPECT_EQ(fs::exists(out.path() / user / (third + ".jpg")), !c.pictureMissing);
    EXPECT_EQ(fs::exists(out.path() / user / ".thumb.glimmet" / (third + ".jpg")), !c.thumbnailMissing);
    EXPECT_EQ(leftovers(out.path()), std::vector<std::string>());
    if (*c.failure) {
        bool told = false;
        for (const auto& failure : load->failures)
            told = told || failure.find(c.failure) != std::string::npos;
        EXPECT_TRUE(told) << "expected a failure with \"" << c.failure << "\"";
    } else {
        EXPECT_EQ(load->failures, std::vector<std::string>());
    }
    // Each added photo's picture was told once as it ended, with its file; the struck one as failed.
    {
        std::vector<std::string> added = load->ids();
        std::sort(added.begin(), added.end());
        std::lock_guard lock(load->mutex);
        std::vector<std::string> told;
        for (const auto& picture : load->pictures) {
            told.push_back(picture.photoId);
            if (picture.photoId == third) {
                EXPECT_EQ(picture.ok, !c.pictureMissing);
            }
            EXPECT_EQ(picture.ok, picture.reason.empty()) << picture.photoId;
            EXPECT_EQ(fs::path(picture.filePath), out.path() / user / (picture.photoId + ".jpg"));
        }
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, added);
    }

    // The fault has passed: the next update fetches whatever was missed.
    site().clearFaults();
    ASSERT_TRUE(load->user);
    auto again = update(folder, load->user);
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(load->photos.size() + again->photos.size(), ids.size());
    EXPECT_EQ(again->failures, std::vector<std::string>());
    for (const auto& id : ids) {
        EXPECT_EQ(readFile(out.path() / user / (id + ".jpg")), site().largePictureBytes(id)) << id;
        EXPECT_EQ(readFile(out.path() / user / ".thumb.glimmet" / (id + ".jpg")), site().thumbnailBytes(id)) << id;
    }
    EXPECT_EQ(leftovers(out.path()), std::vector<std::string>());

    // And the walk is complete now: a further update stops at once.
    auto settled = update(folder, load->user);
    EXPECT_EQ(settled->status, load::NothingNew);
}

// A stop ends a load at once while its fetch waits for a busy site's Retry-After, or
// for a page that is slow to come.
TEST(LoadStop, EndsALoadWaitingForTheSite)
{
    using namespace std::chrono_literals;
    int round = 0;
    for (const Fault& fault : {Fault::busy("60"), Fault::slowHeader(120'000)}) {
        const std::string user = "waiting_" + std::to_string(round++);
        site().addUser(user, 5);
        site().setFault(site().photoPath(site().photoIds(user)[0]), fault);
        TempDir out;
        auto folder = store::createFolderHandle(out.path());
        auto record = std::make_shared<LoadRecord>();
        const std::size_t before = site().requests().size();
        auto controller = load::loadUser(folder, user, record->callbacks(record));
        // Stopped once the photo page has been asked for.
        while (countRequests(Kind::PhotoPage, before) == 0)
            std::this_thread::sleep_for(5ms);
        controller->stop();
        auto finished = record->finished.get_future();
        // Far below the site's wait: only the stop can have ended it.
        ASSERT_EQ(finished.wait_for(10s), std::future_status::ready) << user;
        EXPECT_EQ(finished.get(), load::LoadStopped) << user;
        EXPECT_EQ(record->failures, std::vector<std::string>()) << "a stop is no failure of the site's";
        site().clearFaults();
        ASSERT_TRUE(waitForLoads());
    }
}

Fault always(std::function<void(Fault&)> shape)
{
    Fault fault;
    shape(fault);
    return fault;
}

Fault once(std::function<void(Fault&)> shape, int after = 0)
{
    Fault fault;
    fault.times = 1;
    fault.after = after;
    shape(fault);
    return fault;
}

using Path = std::function<std::string(const std::string& user, const std::vector<std::string>& ids)>;

const Path listPage = [](const std::string& user, const auto&) { return site().listPath(user); };
const Path photoPage = [](const std::string&, const auto& ids) { return site().photoPath(ids[2]); };
const Path thumbnail = [](const std::string&, const auto& ids) { return site().thumbnailPath(ids[2]); };
const Path picture = [](const std::string&, const auto& ids) { return site().largePicturePath(ids[2]); };

void cut(Fault& fault)
{
    fault.closeEarly = true;
}

// Each fault strikes once; the third photo is the one struck where a photo is.
const FaultCase faultCases[] = {
    {"cut_first_list_page", listPage, once(cut), load::ListPageFailed, 0, true, true, "list page"},
    // Pages two and three share the first page's path.
    {"cut_second_list_page", listPage, once(cut, 1), load::LoadIncomplete, 20, false, false, "cut short"},
    {"cut_photo_page", photoPage, once(cut), load::LoadIncomplete, 44, true, true, "photo page"},
    // The photo is kept; the thumbnail it lacks makes the load incomplete, not a quiet success.
    {"cut_thumbnail", thumbnail, once(cut), load::LoadIncomplete, 45, false, true, "thumbnail"},
    // Asked again from where it stopped: it arrives in the same run.
    {"reset_mid_picture_once", picture, once([](Fault& f) { f.resetEarly = true; }), load::LoadOk, 45, false, false,
     ""},
    {"reset_mid_picture", picture, always([](Fault& f) { f.resetEarly = true; }), load::LoadOk, 45, true, false,
     "picture"},
    {"picture_announced_over_cap", picture, once([](Fault& f) { f.contentLength = 200ll << 20; }), load::LoadOk, 45,
     true, false, "over its size cap"},
    // With a lowered cap every picture of the user is over it; the struck one says so only as it comes.
    {"picture_over_cap_unannounced", picture, once([](Fault& f) { f.contentLength = -1; }), load::LoadOk, 45, true,
     false, "over its size cap", 100 * 1024},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadFaults, ::testing::ValuesIn(faultCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
