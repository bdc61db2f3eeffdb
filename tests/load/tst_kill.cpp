// Follows killed with SIGKILL at random moments leave a store that loads and no picture
// under its final name that is not whole; the next update completes every photo.
#include "load_test_support.h"

#include "core/load/load_status.h"
#include "core/store/users.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace store = brevane::store;
namespace load = brevane::load;
namespace fs = std::filesystem;
using namespace loadtest;
using namespace std::chrono_literals;

namespace {

// Reads the whole file as binary, so each picture can be compared byte for byte with what the site
// serves.
std::string fileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Filled once before any kill from the site's own bytes, so every check in the rounds compares
// against the same expected pictures.
struct SiteBytes {
    std::map<std::string, std::string> large;     // id -> bytes
    std::map<std::string, std::string> thumbnail; // id -> bytes
};

// Every file in the user's folders is a known photo's picture under its final name,
// whole, or a transfer's temporary file; returns how many pictures are whole.
int checkPictures(const fs::path& user, const SiteBytes& expected)
{
    int whole = 0;
    // Two passes: the user's folder against the large pictures, then its thumbnail folder against
    // the thumbnails.
    for (const auto& [folder, bytes] :
         {std::pair{user, &expected.large}, std::pair{user / ".thumb.glimmet", &expected.thumbnail}}) {
        // The non-throwing iterator lets a folder the killed child never created yield no entries
        // rather than an exception.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (entry.is_directory())
                continue;
            const std::string name = entry.path().filename().string();
            // Temporary transfer files may hold any prefix of a picture, so they are neither
            // checked nor counted.
            if (name.ends_with(".part"))
                continue;
            // Drops the last four characters to get the id, e.g. "abc.jpg" gives "abc"; names of
            // four characters or fewer give an empty id and are reported as unexpected.
            const auto id = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
            const auto known = bytes->find(id);
            if (known == bytes->end() || name.compare(name.size() - 4, 4, ".jpg") != 0) {
                ADD_FAILURE() << "unexpected file " << entry.path();
                continue;
            }
            // A file under its final name must equal the site's bytes exactly; one cut short by a
            // kill fails here.
            EXPECT_EQ(fileBytes(entry.path()), known->second) << "not whole: " << entry.path();
            ++whole;
        }
    }
    return whole;
}

pid_t startChild(const fs::path& folder, const std::string& name)
{
    // The child runs the helper program with the folder and user name, exiting 127 if it cannot
    // start; the parent gets -1 if the fork fails, which the caller asserts against.
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(LOAD_KILL_CHILD, LOAD_KILL_CHILD, folder.c_str(), name.c_str(), nullptr);
        ::_exit(127);
    }
    return child;
}

std::vector<std::string> storedIds(const store::User::Impl& user)
{
    // Kept in stored order, so the comparison of two reads also checks that the order matches.
    std::vector<std::string> ids;
    for (const auto& photo : user.photoRecords())
        ids.emplace_back(photo->desc().id());
    return ids;
}

void killChild(pid_t child)
{
    ::kill(child, SIGKILL);
    // Reaping the child also gives its status; a child that exited before the kill shows a normal
    // exit and fails the expectation.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
}

TEST(LoadKill, FollowKilledAtRandomMomentsIsCompletedByTheNextUpdate)
{
    const std::string name = "killed";
    constexpr int photoCount = 300;
    site().addUser(name, photoCount);
    site().setPictureSizes(name, 24 * 1024, 1024);
    const auto ids = site().photoIds(name);
    SiteBytes expected;
    for (const auto& id : ids) {
        expected.large[id] = site().largePictureBytes(id);
        expected.thumbnail[id] = site().thumbnailBytes(id);
    }
    // Pictures arrive in pieces, so that kills land in the middle of transfers too.
    sample_site::Fault trickle;
    // Only the large pictures trickle, each arriving in 6 KiB pieces every 20 ms.
    trickle.trickleMs = 20;
    trickle.trickleBytes = 6 * 1024;
    for (const auto& id : ids)
        site().setFault(site().largePicturePath(id), trickle);

    // The seed is traced, so a failing run's kill delays can be replayed.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TempDir out;
    const fs::path store = out.path() / ".glimmet.xml";
    const fs::path journal = out.path() / ".glimmet.journal";

    for (int round = 0; round < 4; ++round) {
        const pid_t child = startChild(out.path(), name);
        ASSERT_GT(child, 0);
        // The first round waits up to 20 s for the store or journal to exist before its delay of 0
        // to 1500 ms; later rounds kill after 100 to 1500 ms.
        if (round == 0) {
            // The first kill after the first store write, later ones at any moment.
            const auto start = std::chrono::steady_clock::now();
            while (!fs::exists(store) && !fs::exists(journal) && std::chrono::steady_clock::now() - start < 20s)
                std::this_thread::sleep_for(5ms);
        }
        const int delay = std::uniform_int_distribution<int>(round == 0 ? 0 : 100, 1500)(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        killChild(child);
        SCOPED_TRACE("kill " + std::to_string(round + 1) + " after " + std::to_string(delay) + " ms");

        // Whatever state the kill left the snapshot in, and whatever becomes of it, the
        // records read are the store's and journal's.
        const fs::path snapshot = out.path() / ".glimmet.snapshot";
        // Round 1 halves the snapshot and round 2 removes it, so the store must load from damaged
        // or absent snapshots as well.
        if (round == 1 && fs::exists(snapshot))
            fs::resize_file(snapshot, fs::file_size(snapshot) / 2);
        if (round == 2)
            fs::remove(snapshot);
        auto folder = store::createFolderHandle(out.path());
        ASSERT_TRUE(store::loadStore(*folder));
        auto user = findUser(*folder, name);
        ASSERT_TRUE(user);
        EXPECT_LE(user->photoList().size(), ids.size());
        // With the snapshot moved aside, the same store is read again; matching ids and newest
        // complete photo show that the snapshot alters nothing that is read.
        if (fs::exists(snapshot)) {
            fs::rename(snapshot, out.path() / "kept");
            auto withoutSnapshot = findUser(*readStore(out.path()), name);
            fs::rename(out.path() / "kept", snapshot);
            ASSERT_TRUE(withoutSnapshot);
            EXPECT_EQ(storedIds(*user), storedIds(*withoutSnapshot));
            EXPECT_EQ(user->newestComplete(), withoutSnapshot->newestComplete());
        }
        const int whole = checkPictures(out.path() / name, expected);
        int temporary = 0;
        // Counts temporary files in the user's folder only, for the printed summary.
        for (const auto& entry : fs::directory_iterator(out.path() / name))
            temporary += entry.path().extension() == ".part";
        std::cout << "kill " << round + 1 << " after " << delay << " ms: " << user->photoList().size()
                  << " photos stored, " << whole << " whole pictures, " << temporary << " partial, snapshot "
                  << (fs::exists(snapshot) ? "present" : "missing") << "\n";
    }
    site().clearFaults();

    auto folder = store::createFolderHandle(out.path());
    ASSERT_TRUE(store::loadStore(*folder));
    auto user = findUser(*folder, name);
    ASSERT_TRUE(user);
    auto load = update(folder, user->wrapper());
    // Earlier rounds may already have finished every photo, so either status is accepted.
    EXPECT_TRUE(load->status == load::LoadOk || load->status == load::NothingNew) << load->status;
    ASSERT_TRUE(waitForLoads());

    auto complete = findUser(*readStore(out.path()), name);
    ASSERT_TRUE(complete);
    std::set<std::string> stored;
    for (const auto& photo : complete->photoList())
        stored.emplace(photo->record()->desc().id());
    EXPECT_EQ(stored, std::set<std::string>(ids.begin(), ids.end()));
    // The set hides duplicates, so the list's size is checked separately.
    EXPECT_EQ(complete->photoList().size(), ids.size()) << "a photo is stored twice";
    // 600 whole files: a large picture and a thumbnail for each of the 300 photos.
    EXPECT_EQ(checkPictures(out.path() / name, expected), 2 * photoCount);
}

} // namespace
