// A follow killed in the middle leaves a store that loads, and the next update
// completes every photo.
#include "load_test_support.h"

#include "downloader/instagram/load_status.h"
#include "downloader/instagram/users.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace ig = brevane::downloader::instagram;
namespace fs = std::filesystem;
using namespace loadtest;
using namespace std::chrono_literals;

namespace {

TEST(LoadKill, KilledFollowIsCompletedByTheNextUpdate)
{
    const std::string name = "killed";
    site().addUser(name, 120);
    const auto ids = site().photoIds(name);
    // Slow photo pages so that the kill lands in the middle of the walk.
    sample_site::Fault slow;
    slow.headerDelayMs = 25;
    for (const auto& id : ids)
        site().setFault(site().photoPath(id), slow);
    TempDir out;

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(LOAD_KILL_CHILD, LOAD_KILL_CHILD, out.path().c_str(), name.c_str(), nullptr);
        ::_exit(127);
    }
    const fs::path store = out.path() / ".glimmet.xml";
    const auto start = std::chrono::steady_clock::now();
    while (!fs::exists(store) && std::chrono::steady_clock::now() - start < 20s)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(1500ms); // a few more saves and downloads in flight
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    site().clearFaults();

    auto folder = ig::createFolderHandle(out.wide());
    ASSERT_TRUE(ig::loadStore(*folder));
    auto user = findUser(*folder, name);
    ASSERT_TRUE(user);
    const auto stored = user->photoList().size();
    EXPECT_GT(stored, 0u);
    EXPECT_LT(stored, ids.size());

    auto load = update(folder, user->user.lock());
    EXPECT_EQ(load->status, ig::LoadOk);
    ASSERT_TRUE(waitForLoads());
    auto reread = readStore(out.path());
    auto complete = findUser(*reread, name);
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->photoList().size(), ids.size());
    for (const auto& id : ids) {
        EXPECT_EQ(fs::file_size(out.path() / name / (id + ".jpg")), site().largePictureBytes(id).size()) << id;
        EXPECT_TRUE(fs::exists(out.path() / name / ".thumb.glimmet" / (id + ".jpg"))) << id;
    }
}

} // namespace
