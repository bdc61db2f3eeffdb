/*
 * Coalesces store saves per folder and runs them on one detached background thread. request marks
 * a folder pending with a due time; run repeatedly takes the pending entry due soonest, waits
 * until it is due, and saves it with the mutex released. flush saves everything pending on the
 * calling thread and then waits for any save the thread has in progress. All state sits behind one
 * mutex, with wake_ signalling new requests and idle_ signalling the end of a save.
 */
#include "downloader/instagram/store_saver.h"

#include "downloader/instagram/folder_handle.h"
#include "downloader/instagram/text.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace brevane::downloader::instagram {
namespace {

using Clock = std::chrono::steady_clock;
// Least spacing between the end of one folder's save and its next non-urgent one.
constexpr auto minInterval = std::chrono::seconds(1);

// Saves run on a thread of their own: the I/O thread, where downloads finish, must
// never wait for a whole-store write.
class StoreSaver {
public:
    static StoreSaver& instance()
    {
        // Never destroyed: detached load threads and the I/O thread may call in
        // while the process exits.
        static StoreSaver* saver = new StoreSaver;
        return *saver;
    }

    void request(const std::shared_ptr<FolderHandle>& folder, bool urgent)
    {
        if (!folder)
            return;
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        // Entries are keyed by the handle's address; the pending shared_ptr keeps the handle alive
        // while a save is wanted.
        Entry& entry = entries_[folder.get()];
        if (!entry.pending) {
            entry.pending = folder;
            // Example: after a save ended at 10.0 s, a request at 10.3 s is due at 11.0 s and one
            // at 12.0 s is due at once. Later non-urgent requests keep this due time, so they
            // share one save.
            entry.due = urgent ? now : std::max(now, entry.lastSave + minInterval);
        } else if (urgent) {
            // An urgent request can only bring an already pending save forward.
            entry.due = std::min(entry.due, now);
        }
        // run must re-pick, because the earliest due time may have changed.
        wake_.notify_all();
    }

    void flush()
    {
        std::vector<std::shared_ptr<FolderHandle>> folders;
        {
            std::lock_guard lock(mutex_);
            for (auto& [key, entry] : entries_) {
                if (entry.pending) {
                    // Taking pending clears the entry, so the thread cannot save the same request
                    // again.
                    folders.push_back(std::move(entry.pending));
                    entry.pending.reset();
                }
            }
        }
        for (const auto& folder : folders)
            save(folder);
        // A save the thread has begun must end before the caller exits the process.
        std::unique_lock lock(mutex_);
        // saving_ counts saves the thread runs outside the lock.
        idle_.wait(lock, [this] { return saving_ == 0; });
    }

    StoreSaveStats stats()
    {
        std::lock_guard lock(mutex_);
        return stats_;
    }

private:
    struct Entry {
        std::shared_ptr<FolderHandle> pending; // set while a save is wanted
        Clock::time_point due{};
        Clock::time_point lastSave{};
    };

    StoreSaver()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            auto next = entries_.end();
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                // Linear scan for the pending entry with the earliest due time.
                if (it->second.pending && (next == entries_.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == entries_.end()) {
                dropIdleEntries();
                wake_.wait(lock);
                continue;
            }
            if (next->second.due > Clock::now()) {
                // Woken early by a request, the loop re-picks, since a sooner or urgent entry may
                // now exist.
                wake_.wait_until(lock, next->second.due);
                continue;
            }
            std::shared_ptr<FolderHandle> folder = std::move(next->second.pending);
            next->second.pending.reset();
            // Raised before the unlock so that flush, waiting for zero, sees this save as running.
            ++saving_;
            lock.unlock();
            save(folder);
            // Dropping the reference before relocking means a handle destroyed here is destroyed
            // without the mutex held.
            folder.reset();
            lock.lock();
            --saving_;
            idle_.notify_all();
        }
    }

    void save(const std::shared_ptr<FolderHandle>& folder)
    {
        const bool written = saveStore(*folder);
        std::uintmax_t size = 0;
        if (written) {
            std::error_code error;
            size = std::filesystem::file_size(widePath(folder->folder) / storeFileName, error);
            if (error)
                size = 0;
        }
        std::lock_guard lock(mutex_);
        // lastSave is set even when the write failed, so a failed save is also followed by a
        // one-second wait before the next non-urgent one.
        entries_[folder.get()].lastSave = Clock::now();
        if (written) {
            ++stats_.saves;
            stats_.bytesWritten += size;
        }
    }

    // Entries of folders saved long ago only keep their last save time.
    void dropIdleEntries()
    {
        const auto old = Clock::now() - minInterval;
        std::erase_if(entries_, [&](const auto& item) {
            // Dropping loses nothing: a lastSave older than minInterval gives due = now anyway.
            return !item.second.pending && item.second.lastSave < old;
        });
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<const FolderHandle*, Entry> entries_;
    int saving_ = 0;
    StoreSaveStats stats_;
};

} // namespace

void requestStoreSave(const std::shared_ptr<FolderHandle>& folder, bool urgent)
{
    StoreSaver::instance().request(folder, urgent);
}

void flushStoreSaves()
{
    StoreSaver::instance().flush();
}

StoreSaveStats storeSaveStats()
{
    return StoreSaver::instance().stats();
}

} // namespace brevane::downloader::instagram
