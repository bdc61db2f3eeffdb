// Folder load and replay of stored users; no network.
#include "load_test_support.h"

#include "core/load/load_folder.h"
#include "core/load/output_folder.h"
#include "core/load/load_status.h"
#include "core/store/users.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>

namespace store = brevane::store;
namespace load = brevane::load;
namespace fs = std::filesystem;
using namespace loadtest;

namespace {

// Collects what loadFolder reports: every handle passed to onUser and every status passed to
// onFinish. The mutex guards both vectors in case the callbacks run on a thread other than the
// test's.
struct FolderRecord {
    std::mutex mutex;
    std::vector<std::shared_ptr<load::UserHandle>> users;
    std::vector<int> finishes;
    std::promise<void> done;
};

std::shared_ptr<FolderRecord> loadFolderAndWait(const std::shared_ptr<store::FolderHandle>& folder)
{
    auto record = std::make_shared<FolderRecord>();
    load::LoadFolderCallback callback;
    // The lambdas capture the shared record by value, so it stays alive even if a callback runs
    // after the wait below has timed out.
    callback.onUser = [record](std::shared_ptr<load::UserHandle> user) {
        std::lock_guard lock(record->mutex);
        record->users.push_back(std::move(user));
    };
    callback.onFinish = [record](int status) {
        std::lock_guard lock(record->mutex);
        record->finishes.push_back(status);
        // The promise is set only on the first finish, because a second set_value would throw
        // std::future_error. Every status is still kept, so tests can check there was exactly one.
        if (record->finishes.size() == 1)
            record->done.set_value();
    };
    auto done = record->done.get_future();
    load::loadFolder(folder, callback);
    // On a timeout the test fails, but the record is still returned so the caller's checks run on
    // whatever did arrive.
    EXPECT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return record;
}

// Replays one handle from the folder load through LoadRecord's own callbacks and waits up to 30
// seconds for it to finish.
std::shared_ptr<LoadRecord> replay(const std::shared_ptr<load::UserHandle>& handle)
{
    auto record = std::make_shared<LoadRecord>();
    auto done = record->finished.get_future();
    handle->load(record->callbacks(record));
    EXPECT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return record;
}

void writeFile(const fs::path& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // when writeFile returns.
    std::ofstream(path, std::ios::binary) << text;
}

// A store of users with photos "<n>_1" (oldest first in the file) and their files.
void makeStore(const fs::path& out, const std::vector<std::pair<std::string, int>>& users)
{
    auto folder = store::createFolderHandle(out);
    for (const auto& [name, count] : users) {
        fs::create_directories(out / name / ".thumb.glimmet");
        auto user = std::make_shared<store::User::Impl>(name, "list of " + name);
        for (int i = 1; i <= count; ++i) {
            brevane::site::PhotoDesc desc;
            // Ids count up from 101, so a count of 3 adds 101_1, 102_1 and 103_1 in that order,
            // oldest first.
            desc.id = std::to_string(100 + i) + "_1";
            const auto file = out / name / (desc.id + ".jpg");
            const auto thumb = out / name / ".thumb.glimmet" / (desc.id + ".jpg");
            writeFile(file, "picture " + desc.id);
            writeFile(thumb, "thumb " + desc.id);
            // The photo holds no in-memory thumbnail (nullptr), only the paths of its thumbnail
            // and picture files.
            user->addPhoto(std::make_shared<store::Photo::Impl>(desc, nullptr, thumb.native(), file.native()));
        }
        folder->users()->append(user);
    }
    // In a void helper, ASSERT only returns from makeStore; the calling test goes on.
    ASSERT_TRUE(store::saveStore(*folder));
}

TEST(LoadFolder, NoStoreOrNoHandle)
{
    TempDir out;
    // Two cases: a folder with no saved store, and a null handle. Each must give no users and a
    // single StoreUnreadable finish.
    for (auto folder : {store::createFolderHandle(out.path()), std::shared_ptr<store::FolderHandle>()}) {
        auto record = loadFolderAndWait(folder);
        EXPECT_TRUE(record->users.empty());
        EXPECT_EQ(record->finishes, std::vector<int>{load::StoreUnreadable});
    }
}

TEST(LoadFolder, EmptyList)
{
    TempDir out;
    makeStore(out.path(), {});
    auto record = loadFolderAndWait(store::createFolderHandle(out.path()));
    EXPECT_TRUE(record->users.empty());
    // A saved store that lists no users still reads as LoadOk.
    EXPECT_EQ(record->finishes, std::vector<int>{load::LoadOk});
}

TEST(LoadFolder, UsersInStoreOrderAndReplayNewestFirst)
{
    TempDir out;
    makeStore(out.path(), {{"zed", 3}, {"amy", 0}, {"kim", 2}});
    // After saving, this deletes zed's thumbnail of 102_1 and kim's picture of 101_1, so the
    // replay meets both kinds of missing file.
    fs::remove(out.path() / "zed" / ".thumb.glimmet" / "102_1.jpg");
    fs::remove(out.path() / "kim" / "101_1.jpg");
    // The request count taken here lets the last check prove that neither the folder load nor any
    // replay touched the site.
    const std::size_t requests = site().requests().size();

    auto record = loadFolderAndWait(store::createFolderHandle(out.path()));
    EXPECT_EQ(record->finishes, std::vector<int>{load::LoadOk});
    ASSERT_EQ(record->users.size(), 3u);

    std::vector<std::string> names;
    for (const auto& handle : record->users) {
        auto load = replay(handle);
        EXPECT_EQ(load->starts, 1);
        EXPECT_EQ(load->finishes, 1);
        EXPECT_EQ(load->status, load::LoadOk);
        names.push_back(load->user->name());
        if (names.back() == "zed") {
            // Photos are stored oldest first and replayed newest first, so 103_1 comes before
            // 101_1.
            EXPECT_EQ(load->ids(), (std::vector<std::string>{"103_1", "102_1", "101_1"}));
            // Thumbnails stay on disk until the view shows them; the removed one is not read.
            EXPECT_EQ(load->photos[0]->thumbnail(), nullptr);
            std::ifstream thumbnail(fs::path(load->photos[0]->thumbnailFile()), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(thumbnail), {}), "thumb 103_1");
            // photos[1] is 102_1, the photo whose thumbnail file was deleted.
            EXPECT_FALSE(fs::exists(fs::path(load->photos[1]->thumbnailFile())));
        } else if (names.back() == "amy") {
            EXPECT_TRUE(load->photos.empty());
        } else {
            EXPECT_EQ(load->ids(), (std::vector<std::string>{"102_1", "101_1"}));
            // A picture that is not on disk does not count as downloaded.
            EXPECT_FALSE(load->photos[0]->localFile().empty());
            EXPECT_TRUE(load->photos[1]->localFile().empty());
        }
    }
    // Users come back in store order, not sorted by name.
    EXPECT_EQ(names, (std::vector<std::string>{"zed", "amy", "kim"}));
    EXPECT_EQ(site().requests().size(), requests);
}

} // namespace

namespace {

// The owner of a folder tells when its loads, with their downloads, and its removals are
// over, and closes with everything asked for on the disk.
TEST(OutputFolder, TellsWhenItsWorkIsOverAndClosesWithItWritten)
{
    site().addUser("ottilie", 3);
    TempDir out;
    auto folder = std::make_unique<load::OutputFolder>(out.path());
    ASSERT_EQ(folder->open("test", false), load::OutputFolder::Opened::Ready);
    load::OutputFolder second(out.path());
    // While the first owner holds the folder, a second open gets Busy, and its lockDetail names
    // the holder "test".
    EXPECT_EQ(second.open("second", false), load::OutputFolder::Opened::Busy);
    EXPECT_NE(second.lockDetail().find("test"), std::string::npos) << second.lockDetail();

    std::promise<void> idle;
    auto idleSeen = idle.get_future();
    std::atomic<bool> told{false};
    folder->onIdle([&] {
        // The exchange sets the promise only once, even if onIdle fires more than once.
        if (!told.exchange(true))
            idle.set_value();
    });
    auto record = std::make_shared<LoadRecord>();
    auto finished = record->finished.get_future();
    folder->follow("ottilie", record->callbacks(record));
    ASSERT_EQ(idleSeen.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // By the time idle is reported, the follow's finish has already arrived, so a zero wait is
    // enough.
    EXPECT_EQ(finished.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    // Idle means every picture is there, not only the walk's end.
    for (const auto& id : site().photoIds("ottilie"))
        EXPECT_TRUE(fs::exists(out.path() / "ottilie" / (id + ".jpg"))) << id;

    folder->remove(record->user);
    // Destroying the first owner releases its lock, which is why the later open can report Ready.
    folder.reset(); // closes: the removal is written before the lock goes
    load::OutputFolder again(out.path());
    ASSERT_EQ(again.open("again", false), load::OutputFolder::Opened::Ready);
    ASSERT_TRUE(again.readStore());
    // The removal survived the close: the store read back holds no users.
    EXPECT_TRUE(again.handle()->users()->records().empty());
}

} // namespace
