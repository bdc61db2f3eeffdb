// Coalesced store writes.
#include "load_test_support.h"

#include "core/store/store_saver.h"
#include "core/store/users.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <thread>
#include <unistd.h>

namespace store = brevane::store;
namespace fs = std::filesystem;
using namespace loadtest;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<store::User::Impl> addUser(store::FolderHandle& folder, const std::string& name)
{
    auto user = std::make_shared<store::User::Impl>(name, "");
    folder.users()->append(user);
    return user;
}

int storedUsers(const fs::path& out)
{
    return static_cast<int>(readStore(out)->users()->records().size());
}

TEST(StoreSaver, RequestsInABurstAreWrittenAtMostOnceASecond)
{
    TempDir out;
    auto folder = store::createFolderHandle(out.path());
    addUser(*folder, "first");
    store::flushStoreSaves();
    const auto before = store::storeSaveStats().saves;

    // The spacing is the behaviour under test: 2.5 s of requests, one every few milliseconds.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 2500ms) {
        store::requestStoreSave(folder);
        std::this_thread::sleep_for(5ms);
    }
    // The last request is written too, within the second after the previous save.
    ASSERT_TRUE(store::waitForStoreSaves(10s));
    const auto saves = store::storeSaveStats().saves - before;
    EXPECT_GE(saves, 2u);
    EXPECT_LE(saves, 4u);
    EXPECT_EQ(storedUsers(out.path()), 1);
}

TEST(StoreSaver, UrgentAndFlushedRequestsAreWrittenAtOnce)
{
    TempDir out;
    auto folder = store::createFolderHandle(out.path());
    addUser(*folder, "one");
    store::requestStoreSave(folder);
    store::flushStoreSaves();
    EXPECT_EQ(storedUsers(out.path()), 1);

    // Within the second after a save an urgent request is written all the same.
    addUser(*folder, "two");
    const auto asked = std::chrono::steady_clock::now();
    store::requestStoreSave(folder, true);
    ASSERT_TRUE(store::waitForStoreSaves(10s));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
    EXPECT_EQ(storedUsers(out.path()), 2);

    // A plain one waits its turn; flushing writes it now.
    addUser(*folder, "three");
    store::requestStoreSave(folder);
    EXPECT_EQ(storedUsers(out.path()), 2);
    store::flushStoreSaves();
    EXPECT_EQ(storedUsers(out.path()), 3);
}

// Waits (without polling) until the folder's store status satisfies `done`.
class StatusWatch {
public:
    explicit StatusWatch(store::FolderHandle& folder) : folder_(folder)
    {
        folder.setStoreStatusChanged([this] {
            std::lock_guard lock(mutex_);
            changed_.notify_all();
        });
    }
    // Only once nothing is pending: no save may call in any more.
    ~StatusWatch() { folder_.setStoreStatusChanged(nullptr); }

    bool waitFor(store::StoreStatus::State state)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [&] { return store::storeStatus(folder_).state == state; });
    }

private:
    store::FolderHandle& folder_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

// Short waits between attempts for the test; the usual ones afterwards.
struct QuickRetries {
    QuickRetries() { store::setStoreSaveBackOff(20ms, 100ms); }
    ~QuickRetries() { store::setStoreSaveBackOff(1s, 60s); }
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
        auto folder = store::createFolderHandle(out.path());
        StatusWatch watch(*folder);
        addUser(*folder, "kept");
        c.spoil(out.path());
        store::requestStoreSave(folder, true);
        ASSERT_TRUE(watch.waitFor(store::StoreStatus::Unwritable));
        const auto status = store::storeStatus(*folder);
        EXPECT_EQ(status.file, (out.path() / ".glimmet.xml").string());
        EXPECT_FALSE(status.reason.empty());
        // What the exit flush tries again fails just as well, and says so.
        EXPECT_FALSE(store::flushStoreSaves());

        // Nobody asks again: the pending save is retried by itself.
        c.mend(out.path());
        ASSERT_TRUE(watch.waitFor(store::StoreStatus::Fine));
        EXPECT_EQ(storedUsers(out.path()), 1);
        // Only this folder is looked at: stores of earlier tests, removed with their
        // folders, may still fail in the same process.
        store::requestStoreSave(folder, true);
        store::flushStoreSaves();
        EXPECT_EQ(store::storeStatus(*folder).state, store::StoreStatus::Fine);
    }
}

} // namespace
