#pragma once

#include "core/common/outstanding_work.h"
#include "core/store/folder_handle.h"
#include "core/store/store_journal.h"
#include "core/store/users.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brevane::store {

// What a folder handle's store reads and writes keep; only the store's own files see it.
struct FolderHandle::Store {
    std::shared_ptr<Users> userList = std::make_shared<Users>(); // replaced as a whole by loadStore
    std::mutex mutex;                                            // held for a whole store read or write
    StoreWritten written;                                        // what of the list is on the disk; guarded by mutex
    std::uint64_t bytesWritten = 0;                              // by every write of this handle; guarded by mutex
    // Set when the store could not be read and was not moved aside: saves then leave
    // the file alone rather than overwrite what may be the only copy.
    bool keepStoreFile = false;
    std::function<void()> storeStatusChanged;

    // Guarded by statusMutex, which is never held for longer than a copy.
    mutable std::mutex statusMutex;
    StoreStatus status;

    // Removals asked for and not yet applied, by user name; guarded by removalMutex.
    std::mutex removalMutex;
    std::condition_variable removalDone;
    std::map<std::string, int> pendingRemovals;

    // The user folders cleared of what a killed run left, by user name.
    std::mutex sweptMutex;
    std::map<std::string, std::shared_ptr<std::once_flag>> sweptUsers;

    // What the next snapshot holds, as the store file and journal held it when it was asked
    // for (guarded by mutex); snapshot writes not yet over, and whether one waits to run.
    struct SnapshotWanted {
        std::vector<StoreWritten::UserWritten> users;
        std::optional<StoreIdentity> store;
        std::uint64_t storeBytes = 0;
        std::uint64_t journalBytes = 0;
        std::uint64_t journalFingerprint = 0; // of the journal's first journalBytes
    };
    std::optional<SnapshotWanted> snapshotWanted;
    common::OutstandingWork snapshotWork;
    std::atomic<bool> snapshotQueued{false};
};

FolderHandle::Store& storeOf(FolderHandle& handle);
const FolderHandle::Store& storeOf(const FolderHandle& handle);

} // namespace brevane::store
