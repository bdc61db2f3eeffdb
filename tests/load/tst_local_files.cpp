// What the load leaves on disk: one transfer per file, leftovers of a killed run, and
// an unfollow followed at once by a follow of the same name; which files count as there.
#include "load_test_support.h"

#include "core/store/folder_lock.h"
#include "core/load/load_folder.h"
#include "core/load/output_folder.h"
#include "core/load/load_user.h"
#include "core/store/local_files.h"
#include "core/load/photo_download.h"
#include "core/store/users.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <thread>

namespace store = brevane::store;
namespace load = brevane::load;
namespace fs = std::filesystem;
using namespace loadtest;
using namespace std::chrono_literals;

namespace {

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Both photos hear how the one transfer ended: marked when it finished, told why when not.
TEST(PhotoDownload, PhotosOfOneFileShareOneTransferAndAllHearItsEnd)
{
    site().addUser("una", 2);
    int row = 0;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing transfer" : "finishing transfer");
        const std::string id = site().photoIds("una")[row++];
        const std::string path = site().largePicturePath(id);
        // Slow enough that the second photo asks while the first transfer runs.
        sample_site::Fault fault;
        fault.trickleMs = 10;
        fault.trickleBytes = 16 * 1024;
        if (fails) {
            fault.status = 404;
            fault.headerDelayMs = 200;
        }
        site().setFault(path, fault);
        TempDir out;
        const fs::path file = out.path() / (id + ".jpg");
        const auto photo = [&] {
            brevane::site::PhotoDesc desc;
            desc.id = id;
            desc.bigPicUrl = site().base() + path;
            return std::make_shared<store::Photo::Impl>(desc, nullptr, "", file.native());
        };
        std::mutex mutex;
        std::condition_variable changed;
        int done = 0;
        std::vector<std::string> reasons;
        const auto onDone = [&] {
            std::lock_guard lock(mutex);
            ++done;
            changed.notify_all();
        };
        const auto onFailed = [&](const std::string& reason) {
            std::lock_guard lock(mutex);
            reasons.push_back(reason);
            changed.notify_all();
        };
        const std::size_t from = site().requests().size();
        const auto first = photo();
        const auto second = photo();
        const auto folder = std::make_shared<const brevane::common::FolderDescriptor>(
            brevane::common::FolderDescriptor::open(out.path()));
        ASSERT_TRUE(load::downloadPhoto(first, folder, onDone, onFailed));
        ASSERT_TRUE(load::downloadPhoto(second, folder, onDone, onFailed));
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return done + reasons.size() == 2; }));
        }
        site().clearFaults();
        EXPECT_EQ(countRequests(Kind::Large, from), 1);
        EXPECT_EQ(done, fails ? 0 : 2);
        EXPECT_EQ(reasons.size(), fails ? 2u : 0u);
        for (const auto& reason : reasons)
            EXPECT_FALSE(reason.empty());
        EXPECT_EQ(first->downloaded(), !fails);
        EXPECT_EQ(second->downloaded(), !fails);
        if (fails) {
            EXPECT_EQ(namesIn(out.path()), std::vector<std::string>());
        } else {
            EXPECT_EQ(readFile(file), site().largePictureBytes(id));
            EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{id + ".jpg"});
        }
    }
}

TEST(Leftovers, OnlyOurTemporaryFilesGoAndOnlyForTheLockHolder)
{
    TempDir out;
    TempDir outside;
    const fs::path user = out.path() / "zed";
    const fs::path thumbs = user / ".thumb.glimmet";
    fs::create_directories(thumbs);
    writeFile(outside.path() / "theirs.part", "not ours");
    const std::vector<fs::path> leftovers = {
        out.path() / ".glimmet.xml.tmp-4242-0",
        user / "101_1.jpg.3f2a9c01b7de.part",
        user / "102_1.jpg.part", // an older run's name
        thumbs / "101_1.jpg.77aa00bb11cc.part",
    };
    const std::vector<fs::path> kept = {
        out.path() / "notes.part",       // not in a user folder
        out.path() / ".glimmet.xml.bak", // not a store temporary
        user / "101_1.jpg",
        user / "part",
        thumbs / "101_1.jpg",
    };
    for (const auto& file : leftovers)
        writeFile(file, "left");
    for (const auto& file : kept)
        writeFile(file, "kept");
    // Links are never followed out of the output folder, nor removed.
    fs::create_directory_symlink(outside.path(), out.path() / "linked");
    fs::create_symlink(outside.path() / "theirs.part", user / "link.part");

    // While another program has the folder, it may be writing them.
    {
        store::FolderLock other(out.path());
        ASSERT_EQ(other.tryLock("other"), store::FolderLock::Result::Acquired);
        load::OutputFolder folder(out.path());
        EXPECT_EQ(folder.open("test", false), load::OutputFolder::Opened::Busy);
        for (const auto& file : leftovers)
            EXPECT_TRUE(fs::exists(file)) << file;
    }
    // The store's go when the store is read, a user's before its first load writes there.
    load::OutputFolder folder(out.path());
    ASSERT_EQ(folder.open("test", false), load::OutputFolder::Opened::Ready);
    folder.readStore();
    EXPECT_FALSE(fs::exists(leftovers[0]));
    EXPECT_TRUE(fs::exists(leftovers[1]));
    folder.follow("zed", {});
    ASSERT_TRUE(folder.waitUntilIdle(std::chrono::seconds(30)));
    for (const auto& file : leftovers)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept)
        EXPECT_EQ(readFile(file), "kept") << file;
    EXPECT_TRUE(fs::is_symlink(user / "link.part"));
    EXPECT_EQ(readFile(outside.path() / "theirs.part"), "not ours");
}

// The check by folder answers as the check by whole path, for every kind of entry.
TEST(FilePresence, TheCheckByFolderAnswersAsTheWholePath)
{
    TempDir out;
    const fs::path thumbs = out.path() / ".thumb";
    fs::create_directories(thumbs);
    writeFile(out.path() / "whole.jpg", "picture");
    writeFile(thumbs / "whole.jpg", "thumb");
    writeFile(out.path() / "empty.jpg", "");
    fs::create_directories(out.path() / "folder.jpg");
    fs::create_symlink(out.path() / "whole.jpg", out.path() / "link.jpg");
    fs::create_symlink(out.path() / "gone.jpg", out.path() / "dangling.jpg");
    fs::create_directory_symlink(thumbs, out.path() / "linked-thumbs");
    // A listing tells no sizes: an empty file is listed, and only a look tells it apart.
    const struct {
        fs::path path;
        bool present;
        bool listed;
    } cases[] = {
        {out.path() / "whole.jpg", true, true},
        {thumbs / "whole.jpg", true, true},
        {out.path() / "empty.jpg", false, true},
        {out.path() / "missing.jpg", false, false},
        {out.path() / "folder.jpg", false, false},
        {out.path() / "link.jpg", true, true},
        {out.path() / "dangling.jpg", false, false},
        {out.path() / "linked-thumbs" / "whole.jpg", true, true},
        {out.path() / "no-folder" / "x.jpg", false, false},
        {out.path() / "whole.jpg/", false, false},
        {"", false, false},
    };
    store::FilePresenceCheck check;
    store::FolderListings listings;
    for (int round = 0; round < 2; ++round) { // the second round finds the folders open
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path.string());
            EXPECT_EQ(store::isFilePresent(c.path), c.present);
            EXPECT_EQ(check.isPresent(c.path.string()), c.present);
            EXPECT_EQ(listings.isListed(c.path.string()), c.listed);
        }
    }
}

// A link swapped in for the user's folder while the load runs is never written through:
// what the load writes after the swap goes to the folder it opened.
TEST(UserFolder, ALinkSwappedInDuringALoadIsNeverWrittenThrough)
{
    site().addUser("vika", 2);
    const auto ids = site().photoIds("vika");
    // The walk waits for its first photo page while the folder is swapped.
    site().setFault(site().photoPath(ids[0]), sample_site::Fault::slowHeader(1500));
    TempDir out, outside;
    auto folder = store::createFolderHandle(out.path());
    const std::size_t from = site().requests().size();
    auto record = std::make_shared<LoadRecord>();
    auto finished = record->finished.get_future();
    record->controller.set_value(load::loadUser(folder, "vika", record->callbacks(record)));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (countRequests(Kind::PhotoPage, from) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(countRequests(Kind::PhotoPage, from), 1);
    fs::rename(out.path() / "vika", out.path() / "vika-real");
    fs::create_directory_symlink(outside.path(), out.path() / "vika");
    fs::create_directory(outside.path() / ".thumb.glimmet");
    ASSERT_EQ(finished.wait_for(60s), std::future_status::ready);
    ASSERT_TRUE(waitForLoads());
    site().clearFaults();
    EXPECT_EQ(record->status, load::LoadOk);
    EXPECT_EQ(namesIn(outside.path()), std::vector<std::string>{".thumb.glimmet"});
    EXPECT_EQ(namesIn(outside.path() / ".thumb.glimmet"), std::vector<std::string>());
    for (const auto& id : ids) {
        EXPECT_EQ(readFile(out.path() / "vika-real" / (id + ".jpg")), site().largePictureBytes(id));
        EXPECT_EQ(readFile(out.path() / "vika-real" / ".thumb.glimmet" / (id + ".jpg")), site().thumbnailBytes(id));
    }
}

// A picture cut short after it arrived (a power cut before the disk had it all) is not
// whole: shorter than the length it arrived with, it is fetched again by the next update.
// Without a recorded length only an empty file counts as missing, as before.
TEST(PictureLength, APictureShorterThanItsLengthIsFetchedAgain)
{
    FollowedUser wren("wren", 2);
    auto& [out, folder, first, settled] = wren;
    ASSERT_TRUE(settled);
    const auto photos = first->user->photos();
    ASSERT_EQ(photos.size(), 2u);
    for (const auto& photo : photos)
        EXPECT_EQ(photo->record()->length(), site().largePictureBytes(std::string(photo->id())).size());
    // The second one as an older store left it: no length known.
    photos[1]->record()->setLength(0);
    for (const auto& photo : photos)
        fs::resize_file(photo->pictureFile(), 100);
    const std::size_t from = site().requests().size();
    ASSERT_EQ(update(folder, first->user)->status, load::NothingNew);
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(countRequests(Kind::Large, from), 1);
    EXPECT_EQ(readFile(photos[0]->pictureFile()), site().largePictureBytes(std::string(photos[0]->id())));
    EXPECT_EQ(fs::file_size(photos[1]->pictureFile()), 100u);
}

// A lock file deleted during a run let a second writer in: the first one's later writes
// would undo the second one's change, so it writes no more and says why.
TEST(FolderLockFile, DeletedDuringARunStopsTheStoreWrites)
{
    TempDir out;
    load::OutputFolder first(out.path());
    ASSERT_EQ(first.open("first", false), load::OutputFolder::Opened::Ready);
    first.readStore();
    bool added = false;
    first.handle()->users()->findOrAdd("ana", "http://127.0.0.1/n/ana/", added);
    ASSERT_TRUE(store::saveStore(first.handle()));

    fs::remove(out.path() / store::FolderLock::fileName);
    {
        load::OutputFolder second(out.path());
        ASSERT_EQ(second.open("second", false), load::OutputFolder::Opened::Ready);
        ASSERT_TRUE(second.readStore());
        second.handle()->users()->findOrAdd("bea", "http://127.0.0.1/n/bea/", added);
        ASSERT_TRUE(store::saveStore(second.handle()));
    }
    first.handle()->users()->findOrAdd("cid", "http://127.0.0.1/n/cid/", added);
    EXPECT_FALSE(store::saveStore(first.handle()));
    EXPECT_FALSE(store::finishStore(first.handle()));
    const auto status = store::storeStatus(*first.handle());
    EXPECT_EQ(status.state, store::StoreStatus::Unwritable);
    EXPECT_FALSE(status.reason.empty());
    auto stored = readStore(out.path());
    EXPECT_TRUE(findUser(*stored, "bea"));
    EXPECT_FALSE(findUser(*stored, "cid"));
}

TEST(UserRemoval, AFollowAskedForAfterAnUnfollowFindsTheUserGone)
{
    FollowedUser tess("tess", 2);
    auto& [out, folder, first, settled] = tess;
    ASSERT_TRUE(settled);

    auto again = std::make_shared<LoadRecord>();
    auto finished = again->finished.get_future();
    std::thread removal;
    {
        // A store save holds the folder: the removal cannot be applied yet, and the
        // follow asked for after it must not take the record it is about to drop.
        const auto saving = folder->holdStore();
        store::announceRemoval(*folder, "tess");
        removal = std::thread([&] { store::removeUser(folder, first->user); });
        again->controller.set_value(load::loadUser(folder, "tess", again->callbacks(again)));
    }
    removal.join();
    ASSERT_EQ(finished.wait_for(60s), std::future_status::ready);
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(again->status, load::LoadOk);
    ASSERT_TRUE(again->user);
    EXPECT_NE(again->user->record(), first->user->record());
    auto stored = readStore(out.path());
    ASSERT_EQ(stored->users()->records().size(), 1u);
    EXPECT_EQ(stored->users()->records()[0]->photoList().size(), 2u);
}

} // namespace
