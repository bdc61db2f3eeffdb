// Coalesced store writes.
#include "load_test_support.h"

#include "downloader/instagram/store_saver.h"
#include "downloader/instagram/users.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <thread>
#include <unistd.h>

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

// Waits (without polling) until the folder's store status satisfies `done`.
class StatusWatch {
public:
    explicit StatusWatch(ig::FolderHandle& folder) : folder_(folder)
    {
        folder.storeStatusChanged = [this] {
            std::lock_guard lock(mutex_);
            changed_.notify_all();
        };
    }
    // Only once nothing is pending: no save may call in any more.
    ~StatusWatch() { folder_.storeStatusChanged = nullptr; }

    bool waitFor(ig::StoreStatus::State state)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [&] { return ig::storeStatus(folder_).state == state; });
    }

private:
    ig::FolderHandle& folder_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

// Short waits between attempts for the test; the usual ones afterwards.
struct QuickRetries {
    QuickRetries() { ig::setStoreSaveBackOff(20ms, 100ms); }
    ~QuickRetries() { ig::setStoreSaveBackOff(1s, 60s); }
};

TEST(StoreSaver, FailedSaveStaysPendingAndIsWrittenOnceTheFolderIsWritableAgain)
{
    const struct {
        const char* name;
        bool needsNonRoot; // root writes into read-only folders anyway
        std::function<void(const fs::path&)> spoil;
        std::function<void(const fs::path&)> mend;
    } cases[] = {
        {"read-only folder", true,
         [](const fs::path& out) { fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec); },
         [](const fs::path& out) { fs::permissions(out, fs::perms::owner_all); }},
        {"store name taken by a folder", false,
         [](const fs::path& out) { fs::create_directories(out / ".glimmet.xml" / "inside"); },
         [](const fs::path& out) { fs::remove_all(out / ".glimmet.xml"); }},
    };
    QuickRetries quick;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && ::geteuid() == 0)
            continue;
        TempDir out;
        auto folder = ig::createFolderHandle(out.wide());
        StatusWatch watch(*folder);
        addUser(*folder, "kept");
        c.spoil(out.path());
        ig::requestStoreSave(folder, true);
        ASSERT_TRUE(watch.waitFor(ig::StoreStatus::Unwritable));
        const auto status = ig::storeStatus(*folder);
        EXPECT_EQ(status.file, (out.path() / ".glimmet.xml").string());
        EXPECT_FALSE(status.reason.empty());
        // What the exit flush tries again fails just as well, and says so.
        EXPECT_FALSE(ig::flushStoreSaves());

        // Nobody asks again: the pending save is retried by itself.
        c.mend(out.path());
        ASSERT_TRUE(watch.waitFor(ig::StoreStatus::Fine));
        EXPECT_EQ(storedUsers(out.path()), 1);
        // Only this folder is looked at: stores of earlier tests, removed with their
        // folders, may still fail in the same process.
        ig::requestStoreSave(folder, true);
        ig::flushStoreSaves();
        EXPECT_EQ(ig::storeStatus(*folder).state, ig::StoreStatus::Fine);
    }
}

} // namespace
