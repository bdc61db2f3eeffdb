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

namespace brevane::core {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto minInterval = std::chrono::seconds(1);
constexpr auto maxDelay = std::chrono::seconds(10);
constexpr auto firstRetry = std::chrono::seconds(1);
constexpr auto longestRetry = std::chrono::seconds(60);

// Photo records in the folder's list: the yardstick for how much a save would add.
std::size_t countRecords(FolderHandle& folder)
{
    return folder.users()->recordCount();
}

// Saves run on the runtime's work pool: the I/O thread, where downloads finish, must
// never wait for a whole-store write. Every request is followed by a save, but a
// folder is written at most once a second, and while it is being filled a save waits
// (up to ten seconds) until about an eighth of its records are new since the last
// one, so that filling a store of N records costs a small multiple of its final
// size instead of N whole rewrites. One job at a time works through the due saves and
// ends when none is pending; the next request posts another.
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
        ++entry.requests;
        entry.urgent = entry.urgent || urgent;
        wake_.notify_all();
        startRunner();
        return true;
    }

    bool flush(bool close)
    {
        std::vector<std::shared_ptr<FolderHandle>> folders;
        {
            std::lock_guard lock(mutex_);
            closed_ = closed_ || close;
            for (auto& [key, entry] : entries_) {
                if (entry.pending)
                    folders.push_back(take(entry));
            }
            // Saves on the flushing thread are under way too.
            saving_ += static_cast<int>(folders.size());
        }
        bool written = true;
        for (const auto& folder : folders)
            written = save(folder) && written;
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
        std::size_t requests = 0; // since the last save began
        std::size_t recordsAtSave = 0;
        Clock::time_point firstRequest{};
        Clock::time_point lastSave{};
        Clock::duration backOff{}; // since the last save failed; zero while saves work
        Clock::time_point retryAt{};

        Clock::time_point due() const
        {
            // A failing disk is not asked again sooner, however many photos arrive.
            if (backOff != Clock::duration::zero())
                return retryAt;
            const auto earliest = lastSave + minInterval;
            if (urgent)
                return firstRequest;
            // A photo asks twice: when it is recorded and when its file is complete.
            if (requests >= std::max<std::size_t>(1, recordsAtSave / 4))
                return std::max(earliest, firstRequest);
            return std::max(earliest, firstRequest + maxDelay);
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
        entry.requests = 0;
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
            save(folder);
            folder.reset();
            lock.lock();
            --saving_;
            idle_.notify_all();
        }
    }

    bool save(const std::shared_ptr<FolderHandle>& folder)
    {
        const std::size_t records = countRecords(*folder);
        const bool written = saveStore(*folder);
        std::uintmax_t size = 0;
        if (written) {
            std::error_code error;
            size = std::filesystem::file_size(widePath(folder->folder) / storeFileName, error);
            if (error)
                size = 0;
        }
        // A store kept because it could not be read is never written: nothing to retry.
        const bool refused = !written && storeStatus(*folder).state == StoreStatus::Unreadable;
        std::lock_guard lock(mutex_);
        Entry& entry = entries_[folder.get()];
        entry.recordsAtSave = records;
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
        const auto old = Clock::now() - maxDelay;
        std::erase_if(entries_, [&](const auto& item) { return !item.second.pending && item.second.lastSave < old; });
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

} // namespace brevane::core
