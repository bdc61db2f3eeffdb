#include "core/store/store_saver.h"

#include "core/store/folder_handle.h"
#include "core/common/utf8.h"
#include "core/runtime/runtime.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace brevane::store {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto minInterval = std::chrono::seconds(1);
constexpr auto idleEntry = std::chrono::seconds(10);
constexpr auto firstRetry = std::chrono::seconds(1);
constexpr auto longestRetry = std::chrono::seconds(60);

// Saves run on the runtime's work pool: the I/O thread, where downloads finish, must
// never wait for a store write. Every request is followed by a save, at most one a
// second per folder; a save appends what changed to the folder's journal (see
// saveStoreChanges), so it costs what changed, not the store's size. One job at a time
// works through the due saves and ends when none is pending; the next request posts
// another. A flush ends a run: it writes what is pending and merges the journals.
class StoreSaver {
public:
    // The Runtime's one saver: load jobs and the I/O thread may call in while the
    // process exits.
    static StoreSaver& instance() { return runtime::Runtime::get().shared<StoreSaver>(); }

    bool request(const std::shared_ptr<FolderHandle>& folder, bool urgent)
    {
        if (!folder)
            return false;
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        Entry& entry = entries_[folder.get()];
        if (!entry.pending) {
            entry.pending = folder;
            entry.firstRequest = Clock::now();
        }
        entry.urgent = entry.urgent || urgent;
        wake_.notify_all();
        startRunner();
        return true;
    }

    bool flush(bool close)
    {
        std::vector<std::shared_ptr<FolderHandle>> folders;
        {
            std::unique_lock lock(mutex_);
            closed_ = closed_ || close;
            // A save under way may leave a journal to merge: it is looked at once it ends.
            idle_.wait(lock, [this] { return saving_ == 0; });
            for (auto& [key, entry] : entries_) {
                if (entry.pending)
                    folders.push_back(take(entry));
                else if (entry.journaled)
                    folders.push_back(entry.journaled);
            }
            // Saves on the flushing thread are under way too.
            saving_ += static_cast<int>(folders.size());
        }
        bool written = true;
        for (const auto& folder : folders)
            written = save(folder, true) && written;
        // A save the thread has begun must end before the caller exits the process.
        std::unique_lock lock(mutex_);
        saving_ -= static_cast<int>(folders.size());
        idle_.notify_all();
        idle_.wait(lock, [this] { return saving_ == 0; });
        // That one may have failed too.
        for (const auto& [key, entry] : entries_)
            written = written && !(entry.pending && entry.backOff != Clock::duration::zero());
        return written;
    }

    void setBackOff(Clock::duration first, Clock::duration longest)
    {
        std::lock_guard lock(mutex_);
        firstRetry_ = first;
        longestRetry_ = longest;
        wake_.notify_all();
    }

    bool waitSettled(Clock::duration limit)
    {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, limit, [this] {
            return saving_ == 0 && std::none_of(entries_.begin(), entries_.end(),
                                                [](const auto& item) { return item.second.pending != nullptr; });
        });
    }

    StoreSaveStats stats()
    {
        std::lock_guard lock(mutex_);
        return stats_;
    }

private:
    struct Entry {
        std::shared_ptr<FolderHandle> pending; // set while a save is wanted
        bool urgent = false;
        std::shared_ptr<FolderHandle> journaled; // its journal is to be merged at the end of the run
        Clock::time_point firstRequest{};
        Clock::time_point lastSave{};
        Clock::duration backOff{}; // since the last save failed; zero while saves work
        Clock::time_point retryAt{};

        Clock::time_point due() const
        {
            // A failing disk is not asked again sooner, however many photos arrive.
            if (backOff != Clock::duration::zero())
                return retryAt;
            if (urgent)
                return firstRequest;
            return std::max(lastSave + minInterval, firstRequest);
        }
    };

    // Called with the lock held.
    void startRunner()
    {
        if (running_)
            return;
        running_ = true;
        // Without a worker the request stays pending for the next one, or for a flush.
        running_ = runtime::Runtime::get().post([this] { run(); }, [this] { runnerEnded(); });
    }

    void runnerEnded()
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }

    std::shared_ptr<FolderHandle> take(Entry& entry)
    {
        auto folder = std::move(entry.pending);
        entry.pending.reset();
        entry.urgent = false;
        // Counted from the start: a request made during this save waits its turn.
        entry.lastSave = Clock::now();
        return folder;
    }

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            Entry* next = nullptr;
            for (auto& [key, entry] : entries_) {
                if (entry.pending && (!next || entry.due() < next->due()))
                    next = &entry;
            }
            if (!next) {
                dropIdleEntries();
                running_ = false;
                return;
            }
            if (next->due() > Clock::now()) {
                wake_.wait_until(lock, next->due());
                continue;
            }
            std::shared_ptr<FolderHandle> folder = take(*next);
            ++saving_;
            lock.unlock();
            save(folder, false);
            folder.reset();
            lock.lock();
            --saving_;
            idle_.notify_all();
        }
    }

    // `finishing`: the end of a run, which merges the journal (finishStore).
    bool save(const std::shared_ptr<FolderHandle>& folder, bool finishing)
    {
        const std::uint64_t before = storeBytesWritten(*folder);
        const bool written = finishing ? finishStore(*folder) : saveStoreChanges(*folder);
        const std::uint64_t size = storeBytesWritten(*folder) - before;
        const bool journaled = hasJournal(*folder);
        // A store kept because it could not be read is never written: nothing to retry.
        const bool refused = !written && storeStatus(*folder).state == StoreStatus::Unreadable;
        std::lock_guard lock(mutex_);
        Entry& entry = entries_[folder.get()];
        entry.journaled = journaled ? folder : nullptr;
        if (written) {
            entry.backOff = Clock::duration::zero();
            ++stats_.saves;
            stats_.bytesWritten += size;
        } else if (!refused && !closed_) {
            // What failed to reach the disk is still only in memory: keep it pending.
            if (!entry.pending) {
                entry.pending = folder;
                entry.firstRequest = Clock::now();
            }
            entry.backOff = entry.backOff == Clock::duration::zero()
                                ? firstRetry_
                                : std::min<Clock::duration>(entry.backOff * 2, longestRetry_);
            entry.retryAt = Clock::now() + entry.backOff;
            wake_.notify_all();
        }
        return written;
    }

    // Entries of folders saved long ago only keep numbers that no longer matter.
    void dropIdleEntries()
    {
        const auto old = Clock::now() - idleEntry;
        std::erase_if(entries_, [&](const auto& item) {
            return !item.second.pending && !item.second.journaled && item.second.lastSave < old;
        });
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<const FolderHandle*, Entry> entries_;
    int saving_ = 0;
    bool running_ = false; // a job works through the saves
    bool closed_ = false;  // the process is exiting: what the archive code needs may be gone
    Clock::duration firstRetry_ = firstRetry;
    Clock::duration longestRetry_ = longestRetry;
    StoreSaveStats stats_;
};

} // namespace

bool requestStoreSave(const std::shared_ptr<FolderHandle>& folder, bool urgent)
{
    return StoreSaver::instance().request(folder, urgent);
}

bool flushStoreSaves()
{
    return StoreSaver::instance().flush(false);
}

bool closeStoreSaves()
{
    return StoreSaver::instance().flush(true);
}

void setStoreSaveBackOff(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    StoreSaver::instance().setBackOff(first, longest);
}

StoreSaveStats storeSaveStats()
{
    return StoreSaver::instance().stats();
}

bool waitForStoreSaves(std::chrono::milliseconds limit)
{
    return StoreSaver::instance().waitSettled(limit);
}

} // namespace brevane::store
