// Coalesced store writes.
#include "load_test_support.h"

#include "downloader/instagram/store_saver.h"
#include "downloader/instagram/users.h"

#include <gtest/gtest.h>

#include <thread>

namespace ig = brevane::downloader::instagram;
namespace fs = std::filesystem;
using namespace loadtest;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<ig::User::Impl> addUser(ig::FolderHandle& folder, const std::string& name)
{
    auto user = std::make_shared<ig::User::Impl>(name, "");
    std::lock_guard lock(folder.userList->mutex);
    folder.userList->userImpls.push_back(user);
    return user;
}

int storedUsers(const fs::path& out)
{
    return static_cast<int>(readStore(out)->userList->userImpls.size());
}

TEST(StoreSaver, RequestsInABurstAreWrittenAtMostOnceASecond)
{
    TempDir out;
    auto folder = ig::createFolderHandle(out.wide());
    addUser(*folder, "first");
    ig::flushStoreSaves();
    const auto before = ig::storeSaveStats().saves;

    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 2500ms) {
        ig::requestStoreSave(folder);
        std::this_thread::sleep_for(5ms);
    }
    std::this_thread::sleep_for(1200ms);
    const auto saves = ig::storeSaveStats().saves - before;
    EXPECT_GE(saves, 2u);
    EXPECT_LE(saves, 4u);
    EXPECT_EQ(storedUsers(out.path()), 1);
}

TEST(StoreSaver, UrgentAndFlushedRequestsAreWrittenAtOnce)
{
    TempDir out;
    auto folder = ig::createFolderHandle(out.wide());
    addUser(*folder, "one");
    ig::requestStoreSave(folder, true);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(storedUsers(out.path()), 1);

    // Within the second after a save a plain request waits; flushing writes it now.
    addUser(*folder, "two");
    ig::requestStoreSave(folder);
    EXPECT_EQ(storedUsers(out.path()), 1);
    ig::flushStoreSaves();
    EXPECT_EQ(storedUsers(out.path()), 2);
}

} // namespace
