// User loads against the in-process sample site.
#include "load_test_support.h"

#include "core/load/load_folder.h"
#include "core/load/load_status.h"
#include "core/load/user_handle.h"
#include "core/load/load_user.h"
#include "core/common/utf8.h"
#include "core/store/users.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace store = brevane::store;
namespace load = brevane::load;
namespace fs = std::filesystem;
using namespace loadtest;

namespace {

std::vector<std::string> slice(const std::vector<std::string>& ids, std::size_t from, std::size_t to)
{
    return {ids.begin() + static_cast<long>(from), ids.begin() + static_cast<long>(to)};
}

// Every photo of the user has its picture and thumbnail in place, with the site's bytes.
void expectFiles(const fs::path& out, const std::string& name, const std::vector<std::string>& ids)
{
    for (const auto& id : ids) {
        EXPECT_EQ(readFile(out / name / (id + ".jpg")), site().largePictureBytes(id)) << id;
        EXPECT_EQ(readFile(out / name / ".thumb.glimmet" / (id + ".jpg")), site().thumbnailBytes(id)) << id;
    }
}

std::vector<std::string> storedIds(const fs::path& out, const std::string& name)
{
    auto handle = readStore(out);
    auto user = findUser(*handle, name);
    std::vector<std::string> ids;
    if (user) {
        for (const auto& photo : user->photoList())
            ids.emplace_back(photo->record()->desc().id());
    }
    return ids;
}

// Every photo the site has of the user is on the disk, whole, and in the store.
void expectEverySitePhotoKept(const fs::path& out, const std::string& name)
{
    expectFiles(out, name, site().photoIds(name));
    EXPECT_EQ(storedIds(out, name), site().photoIds(name)) << name;
}

TEST(LoadUser, FollowWalksEveryPageAndStoresThePhotos)
{
    site().addUser("alice", 45); // three list pages of 20
    TempDir out;
    auto folder = store::createFolderHandle(out.path());
    const std::size_t before = site().requests().size();

    auto load = follow(folder, "alice");

    EXPECT_EQ(load->status, load::LoadOk);
    EXPECT_EQ(load->starts, 1);
    EXPECT_EQ(load->finishes, 1);
    ASSERT_TRUE(load->user);
    EXPECT_EQ(load->user->name(), "alice");
    EXPECT_EQ(load->ids(), site().photoIds("alice"));
    EXPECT_EQ(countRequests(Kind::List, before), 3);
    ASSERT_TRUE(waitForLoads());
    for (const auto& photo : load->photos)
        EXPECT_FALSE(photo->localFile().empty());
    expectEverySitePhotoKept(out.path(), "alice");
}

TEST(LoadUser, UpdateWithNothingNewCostsOneListPageAndOnePhotoPage)
{
    FollowedUser bob("bob", 30);
    auto& [out, folder, first, settled] = bob;
    ASSERT_EQ(first->status, load::LoadOk);
    ASSERT_TRUE(settled);

    site().clearRequests();
    auto again = update(folder, first->user);
    EXPECT_EQ(again->status, load::NothingNew);
    EXPECT_TRUE(again->photos.empty());
    EXPECT_EQ(again->user, first->user); // the same record, no second entry
    EXPECT_EQ(site().requests().size(), 2u);
    EXPECT_EQ(countRequests(Kind::List), 1);
    EXPECT_EQ(countRequests(Kind::PhotoPage), 1);
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(folder->users()->records().size(), 1u);

    // From a store read at a later start, the same.
    auto restarted = readStore(out.path());
    site().clearRequests();
    auto fromStore = follow(restarted, "bob");
    EXPECT_EQ(fromStore->status, load::NothingNew);
    EXPECT_EQ(site().requests().size(), 2u);
}

// A receiver that throws ends its load once, as incomplete: the next update brings the rest.
TEST(LoadUser, AThrowingReceiverEndsTheLoadIncomplete)
{
    site().addUser("kim", 8);
    TempDir out;
    auto folder = store::createFolderHandle(out.path());
    auto broken = std::make_shared<LoadRecord>();
    broken->throwAtPhoto = 3;
    follow(folder, "kim", broken);
    EXPECT_EQ(broken->status, load::LoadIncomplete);
    EXPECT_EQ(broken->finishes, 1);
    ASSERT_TRUE(waitForLoads());

    auto again = update(folder, broken->user);
    EXPECT_EQ(again->status, load::LoadOk);
    ASSERT_TRUE(waitForLoads());
    expectEverySitePhotoKept(out.path(), "kim");
}

TEST(LoadUser, StoppedUpdateLeavesNoGap)
{
    FollowedUser carol("carol", 10);
    auto& [out, folder, first, settled] = carol;
    ASSERT_EQ(first->status, load::LoadOk);
    ASSERT_TRUE(settled);

    site().addPhotos("carol", 30);
    const auto ids = site().photoIds("carol");
    const std::size_t before = site().requests().size();
    auto stopped = update(folder, first->user, 5);
    EXPECT_EQ(stopped->status, load::LoadStopped);
    EXPECT_EQ(stopped->finishes, 1);
    EXPECT_EQ(stopped->ids(), slice(ids, 0, 5));
    ASSERT_TRUE(waitForLoads());
    // After the stop no fetch starts: besides the pictures of the photos added, only the
    // fetches already under way arrive (eight photos ahead and the next list page).
    const auto requests = site().requests();
    int lateFetches = 0;
    for (std::size_t i = stopped->requestsAtStop; i < requests.size(); ++i)
        lateFetches += kindOf(requests[i].path) != Kind::Large;
    EXPECT_LE(lateFetches, 9);
    EXPECT_LE(countRequests(Kind::PhotoPage, before), 5 + 8);
    EXPECT_EQ(countRequests(Kind::Large, before), 5);
    expectFiles(out.path(), "carol", slice(ids, 0, 5));

    // The next update passes over the five and fetches the gap, then stops at the
    // newest photo of the first follow.
    site().clearRequests();
    auto resumed = update(folder, first->user);
    EXPECT_EQ(resumed->status, load::LoadOk) << (resumed->failures.empty() ? "" : resumed->failures.front());
    EXPECT_EQ(resumed->ids(), slice(ids, 5, 30));
    // Photo pages fetched ahead beyond the one the walk ends at are dropped; known
    // photos get no thumbnail fetch.
    EXPECT_GE(countRequests(Kind::PhotoPage), 31);
    EXPECT_LE(countRequests(Kind::PhotoPage), 31 + 7);
    EXPECT_EQ(countRequests(Kind::Thumbnail), 25);
    ASSERT_TRUE(waitForLoads());
    expectFiles(out.path(), "carol", ids);

    site().clearRequests();
    EXPECT_EQ(update(folder, first->user)->status, load::NothingNew);
    EXPECT_EQ(site().requests().size(), 2u);
}

TEST(LoadUser, PastedAddress)
{
    site().addUser("dave", 3);
    site().serve("/no-name/", "text/html", "<html><body><p>nothing here</p></body></html>");
    const std::string base = site().base();
    struct Case {
        std::string query;
        int status;
        int starts;
    };
    const Case cases[] = {
        {base + site().photoPath(site().photoIds("dave")[1]), load::LoadOk, 1},
        {"look: " + base + "/missing/", load::AddressFailed, 0},
        {"http://127.0.0.1:1/", load::AddressFailed, 0},
        {"http://bad host/", load::AddressFailed, 0},
        {base + "/no-name/", load::UserNameMissing, 0},
    };
    for (const auto& c : cases) {
        TempDir out;
        auto folder = store::createFolderHandle(out.path());
        auto load = follow(folder, c.query);
        EXPECT_EQ(load->status, c.status) << c.query;
        EXPECT_EQ(load->starts, c.starts) << c.query;
        EXPECT_EQ(load->finishes, 1) << c.query;
        if (c.starts)
            EXPECT_EQ(load->user->name(), "dave");
        else
            EXPECT_TRUE(folder->users()->records().empty()) << c.query;
        // Before the folder goes: its downloads and store saves would fail on for later tests.
        ASSERT_TRUE(waitForLoads()) << c.query;
    }
}

// A pasted address is read once, whoever asks: glimmet-sync's load reads it itself, the
// window reads it for the name and hands the page over. A list page is then the walk's
// first; the page of a photo is read again only as one of the user's photos.
TEST(LoadUser, PastedAddressIsReadOnce)
{
    site().addUser("erin", 25); // two list pages
    const std::string listPage = site().base() + site().listPath("erin");
    const std::string photoPage = site().base() + site().photoPath(site().photoIds("erin")[3]);
    struct Case {
        std::string address;
        bool handedOver; // read for the name first, as the window does
        int listPages;
        int photoPages;
    };
    const Case cases[] = {
        {listPage, false, 2, 25},
        {listPage, true, 2, 25},
        {photoPage, false, 2, 25},
        {photoPage, true, 2, 25},
    };
    for (const auto& c : cases) {
        TempDir out;
        auto folder = store::createFolderHandle(out.path());
        const std::size_t before = site().requests().size();
        auto load = c.handedOver ? followPasted(folder, c.address) : follow(folder, c.address);
        EXPECT_EQ(load->status, load::LoadOk) << c.address;
        EXPECT_EQ(load->ids(), site().photoIds("erin")) << c.address;
        EXPECT_EQ(countRequests(Kind::List, before), c.listPages) << c.address << " handed over: " << c.handedOver;
        EXPECT_EQ(countRequests(Kind::PhotoPage, before), c.photoPages)
            << c.address << " handed over: " << c.handedOver;
        ASSERT_TRUE(waitForLoads()) << c.address;
    }
}

TEST(LoadUser, HostileNamesWriteNothingOutsideTheOutputFolder)
{
    site().serve("/hostile/", "text/html", "<a class=\"username\" href=\"/\">../../escaped</a>");
    TempDir root;
    const fs::path out = root.path() / "out";
    fs::create_directory(out);
    auto folder = store::createFolderHandle(out);
    for (const std::string& query : {std::string("../escaped"), std::string(".."), std::string("."), std::string(),
                                     std::string("a\\b"), std::string("a\nb"), site().base() + "/hostile/"}) {
        const std::size_t before = site().requests().size();
        auto load = follow(folder, query);
        EXPECT_EQ(load->status, load::UserNameInvalid) << query;
        EXPECT_EQ(load->starts, 0) << query;
        EXPECT_EQ(countRequests(Kind::List, before), 0) << query;
    }
    EXPECT_TRUE(folder->users()->records().empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(out));
}

TEST(LoadUser, UnusualPhotoPages)
{
    // Newest first: a page without a Large link, one without a canonical id, two plain.
    serveStaticUser("erin", {{"300_1", false}, {"", true}, {"200_1", true}, {"100_1", true}});
    TempDir out;
    auto folder = store::createFolderHandle(out.path());
    auto first = follow(folder, "erin");
    EXPECT_EQ(first->status, load::LoadOk);
    EXPECT_EQ(first->ids(), (std::vector<std::string>{"200_1", "100_1"}));
    ASSERT_TRUE(waitForLoads());
    // Each photo passed over is told with its reason: one without a picture, one without an
    // id (no file can be named after it).
    EXPECT_EQ(first->failures,
              (std::vector<std::string>{
                  "photo page " + site().base() + staticPhotoPath("erin", 0) + ": skipped: the page names no picture",
                  "photo page " + site().base() + staticPhotoPath("erin", 1) + ": skipped: its page names no id"}));
    EXPECT_FALSE(fs::exists(out.path() / "erin" / ".jpg"));
    EXPECT_FALSE(fs::exists(out.path() / "erin" / ".thumb.glimmet" / ".jpg"));
    EXPECT_FALSE(fs::exists(out.path() / "erin" / "300_1.jpg"));

    // The skipped photos are looked at again; the walk ends at the newest known photo.
    site().clearRequests();
    auto again = update(folder, first->user);
    EXPECT_EQ(again->status, load::NothingNew);
    EXPECT_EQ(countRequests(Kind::PhotoPage), 3);
    EXPECT_EQ(folder->users()->records().front()->photoList().size(), 2u);
}

// Ids without a place in time cannot be compared, yet after one complete walk an update
// costs what it costs for any user: it ends at the first known photo.
TEST(LoadUser, IdsWithoutAPlaceInTimeStillEndTheUpdateAtTheFirstKnownPhoto)
{
    serveStaticUser("hilda", {{"4000"}, {"3000"}}, {{"2000"}, {"1000"}}); // digits, no underscore
    TempDir out;
    auto folder = store::createFolderHandle(out.path());
    auto first = follow(folder, "hilda");
    ASSERT_EQ(first->status, load::LoadOk);
    ASSERT_EQ(first->ids().size(), 4u);
    ASSERT_TRUE(waitForLoads());

    site().clearRequests();
    auto again = update(folder, first->user);
    EXPECT_EQ(again->status, load::NothingNew);
    EXPECT_EQ(countRequests(Kind::List), 1);
    EXPECT_EQ(countRequests(Kind::PhotoPage), 1);

    // The same after a restart: the mark is stored.
    ASSERT_TRUE(waitForLoads());
    auto restarted = readStore(out.path());
    auto user = findUser(*restarted, "hilda");
    ASSERT_TRUE(user && user->wrapper());
    site().clearRequests();
    EXPECT_EQ(update(restarted, user->wrapper())->status, load::NothingNew);
    EXPECT_EQ(countRequests(Kind::PhotoPage), 1);
}

TEST(LoadUser, FailedListPageIsResumedByTheNextUpdate)
{
    serveStaticUser("frank", {{"600_1"}, {"500_1"}}, {{"400_1"}, {"300_1"}}, false);
    TempDir out;
    auto folder = store::createFolderHandle(out.path());
    auto first = follow(folder, "frank");
    EXPECT_EQ(first->status, load::LoadIncomplete);
    EXPECT_EQ(first->ids(), (std::vector<std::string>{"600_1", "500_1"}));

    serveStaticUser("frank", {{"600_1"}, {"500_1"}}, {{"400_1"}, {"300_1"}});
    auto second = update(folder, first->user);
    EXPECT_EQ(second->status, load::LoadOk);
    EXPECT_EQ(second->ids(), (std::vector<std::string>{"400_1", "300_1"}));
    ASSERT_TRUE(waitForLoads());

    site().clearRequests();
    EXPECT_EQ(update(folder, first->user)->status, load::NothingNew);
    EXPECT_EQ(site().requests().size(), 2u);

    // A first list page that fails is a failure, not "nothing new".
    sample_site::Fault failing;
    failing.status = 500;
    site().setFault("/n/frank/", failing);
    EXPECT_EQ(update(folder, first->user)->status, load::ListPageFailed);
    site().clearFaults();
}

TEST(LoadUser, NextLinkBackToAReadPageEndsTheWalk)
{
    serveStaticUser("kate", {{"700_1"}}, {{"690_1"}});
    site().serve("/n/kate/more/", "text/html",
                 "<div class=\"photo\"><a href=\"" + staticPhotoPath("kate", 1) +
                     "\">x</a></div><a href=\"/n/kate/\" rel=\"next\">Older</a>");
    TempDir out;
    const std::size_t before = site().requests().size();
    auto load = follow(store::createFolderHandle(out.path()), "kate");
    EXPECT_EQ(load->status, load::LoadOk);
    EXPECT_EQ(load->ids(), (std::vector<std::string>{"700_1", "690_1"}));
    EXPECT_EQ(countRequests(Kind::List, before), 2);
    ASSERT_TRUE(waitForLoads());
}

TEST(LoadUser, NullFolderReportsButStoresNothing)
{
    site().addUser("gina", 4);
    const std::size_t before = site().requests().size();
    auto load = follow(nullptr, "gina");
    EXPECT_EQ(load->status, load::LoadOk);
    EXPECT_EQ(load->ids(), site().photoIds("gina"));
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(countRequests(Kind::Large, before), 0);
    for (const auto& photo : load->photos) {
        EXPECT_TRUE(photo->localFile().empty());
        EXPECT_FALSE(photo->thumbnail()->empty());
    }
}

// A folder that cannot be made, or a user folder or thumbnail folder that is a link (a
// synced folder may hold one), takes nothing: nothing is fetched, nothing written through it.
TEST(LoadUser, FolderThatCannotBeMadeOrIsALink)
{
    site().addUser("hank", 2);
    TempDir root;
    const fs::path out = root.path() / "out";
    const fs::path elsewhere = root.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(out / "thumbs_linked");
    fs::create_directory_symlink(elsewhere, out / "hank");
    fs::create_directory_symlink(elsewhere, out / "thumbs_linked" / ".thumb.glimmet");
    site().addUser("thumbs_linked", 2);
    for (const auto& [where, name] :
         {std::pair{root.path() / "missing" / "deeper", std::string("hank")}, std::pair{out, std::string("hank")},
          std::pair{out, std::string("thumbs_linked")}}) {
        auto folder = store::createFolderHandle(where);
        const std::size_t before = site().requests().size();
        auto load = follow(folder, name);
        EXPECT_EQ(load->status, load::FolderUnwritable) << where << " " << name;
        EXPECT_EQ(load->starts, 0);
        EXPECT_EQ(load->finishes, 1);
        EXPECT_EQ(site().requests().size(), before);
        EXPECT_TRUE(folder->users()->records().empty());
    }
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST(LoadUser, UnfollowAndFollowAgainStartsAfresh)
{
    FollowedUser ivy("ivy", 5);
    auto& [out, folder, first, settled] = ivy;
    ASSERT_TRUE(settled);
    store::removeUser(folder, first->user);
    EXPECT_TRUE(storedIds(out.path(), "ivy").empty());

    fs::resize_file(out.path() / "ivy" / (site().photoIds("ivy")[0] + ".jpg"), 3);
    auto again = follow(folder, "ivy");
    EXPECT_EQ(again->status, load::LoadOk);
    EXPECT_NE(again->user, first->user);
    EXPECT_EQ(again->ids(), site().photoIds("ivy"));
    ASSERT_TRUE(waitForLoads());
    expectEverySitePhotoKept(out.path(), "ivy");
    EXPECT_EQ(readStore(out.path())->users()->records().size(), 1u);
}

// As a start does: the stored users read and each replayed, which looks at its files.
std::shared_ptr<store::FolderHandle> restartWithReplays(const fs::path& out)
{
    auto folder = store::createFolderHandle(out);
    std::vector<std::shared_ptr<load::UserHandle>> users;
    std::promise<void> read;
    load::LoadFolderCallback callback;
    callback.onUser = [&users](std::shared_ptr<load::UserHandle> user) { users.push_back(std::move(user)); };
    callback.onFinish = [&read](int) { read.set_value(); };
    load::loadFolder(folder, callback);
    read.get_future().wait();
    for (const auto& user : users) {
        std::promise<void> replayed;
        load::LoadUserCallback replay;
        replay.onFinish = [&replayed](int) { replayed.set_value(); };
        user->load(replay);
        replayed.get_future().wait();
    }
    return folder;
}

TEST(LoadUser, MissingPicturesAreFetchedAgain)
{
    FollowedUser jack("jack", 6);
    auto& [out, folder, first, settled] = jack;
    ASSERT_TRUE(settled);
    const auto ids = site().photoIds("jack");
    // Right after a start's replay the update takes the replay's look at the files; any
    // other time it looks itself. Either way an empty file counts as missing.
    for (const bool replayedFirst : {false, true}) {
        SCOPED_TRACE(replayedFirst ? "after a replay" : "without a replay");
        fs::remove(out.path() / "jack" / (ids[0] + ".jpg"));
        fs::remove(out.path() / "jack" / (ids[4] + ".jpg"));
        fs::remove(out.path() / "jack" / ".thumb.glimmet" / (ids[2] + ".jpg"));
        // An empty file is what a full disk leaves: as good as missing.
        fs::resize_file(out.path() / "jack" / (ids[1] + ".jpg"), 0);
        fs::resize_file(out.path() / "jack" / ".thumb.glimmet" / (ids[3] + ".jpg"), 0);

        auto restarted = replayedFirst ? restartWithReplays(out.path()) : readStore(out.path());
        auto load = follow(restarted, "jack");
        EXPECT_EQ(load->status, load::NothingNew);
        ASSERT_TRUE(waitForLoads());
        expectFiles(out.path(), "jack", ids);
        for (const auto& photo : load->user->record()->photoList())
            EXPECT_FALSE(photo->localFile().empty());
    }
}

} // namespace
