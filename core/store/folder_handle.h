#pragma once

#include "core/common/outstanding_work.h"
#include "core/store/users.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace brevane::store {

// The name of the store file, directly in the output folder.
extern const char* const storeFileName;
// Follows the journal's name when a journal of another store is set aside.
extern const char* const otherJournalEnding;

// What became of the store file, for whoever tells the user.
struct StoreStatus {
    enum State {
        Fine,
        Unreadable, // it is there but could not be read: left alone, never written over
        Unwritable, // the last save failed; saves are tried again
    };
    State state = Fine;
    std::string file;   // the store file, UTF-8
    std::string reason; // the system's words, when it gave any
    // A journal found beside the store that belongs to another store file (one restored
    // from a backup, or deleted): never replayed, kept under this name (UTF-8). Empty: none.
    std::string otherJournal;
};

// The user store of one output folder; always held by shared pointer. What its reads and
// writes keep, and the locks that guard it, are its own (`Store`, folder_store.h, which
// only the store's files include).
class FolderHandle : public std::enable_shared_from_this<FolderHandle> {
public:
    struct Store;

    explicit FolderHandle(std::filesystem::path folder);
    ~FolderHandle();

    const std::filesystem::path& folder() const { return folder_; } // as given
    // The current user list, taken under the store's lock; loadStore replaces it whole.
    std::shared_ptr<Users> users() const;

    // Called whenever storeStatus() changes, on the thread that read or wrote the
    // store, with no lock held. Set it before the handle is shared.
    void setStoreStatusChanged(std::function<void()> changed);
    // Set by whoever took the folder's lock, before the handle is shared: only its holder
    // may set aside what is not its own.
    void setLockHeld() { lockHeld_ = true; }
    bool lockHeld() const { return lockHeld_; }
    // Asked before each write of the store: false when the lock file is no longer the
    // one locked (FolderLock::identityCheck). Set with the lock, before the handle is shared.
    void setLockCheck(std::function<bool()> check) { lockCheck_ = std::move(check); }
    bool lockStillHeld() const { return !lockCheck_ || lockCheck_(); }

    // Loads (until their last download) and removals of this folder not yet over.
    common::OutstandingWork& work() { return work_; }
    // Returns once no snapshot of the store is being written.
    void waitForSnapshot();
    // Holds the store as a read or a write of it does, for as long as the lock lives.
    std::unique_lock<std::mutex> holdStore();

private:
    friend Store& storeOf(FolderHandle& handle);
    friend const Store& storeOf(const FolderHandle& handle);

    std::filesystem::path folder_;
    std::unique_ptr<Store> store_;
    common::OutstandingWork work_;
    bool lockHeld_ = false;
    std::function<bool()> lockCheck_;
};

// The store's state as last seen; safe from any thread, never waits for a save.
StoreStatus storeStatus(const FolderHandle& handle);

// Stores the path and an empty user list; touches no file. The path's bytes are the
// file system's: wide text would go through the process locale.
std::shared_ptr<FolderHandle> createFolderHandle(const std::filesystem::path& folder);

// Reads the store file (or its snapshot, snapshot_file.h) into a fresh user list and
// replays the journal beside it. False for a missing, empty, damaged or unreadable file,
// unless a journal brought users where there was no store file. A damaged file is first
// copied aside (".glimmet.xml.unreadable", "-2", ...) and the handle keeps what was read
// before the damage. A file that is there but cannot be read (permissions, I/O error),
// store or journal, stays where it is and is never written over: the status says
// Unreadable. Without the folder's lock, reading writes nothing, so any process may read;
// the lock's holder first removes the store's temporary files a killed run left, and may
// set aside a journal of another store and write a snapshot.
bool loadStore(FolderHandle& handle);

// With the handle's mutex held: asks for the snapshot of what the store file and journal
// now hold (`journal`: the journal's bytes, of which the first `written.journalBytes` are
// held) to be written beside them, as a job of the runtime; only the lock's holder, and
// only for a store file of at least snapshotThreshold() bytes. A handle not held by a
// shared pointer gets none.
void requestSnapshot(FolderHandle& handle, std::string_view journal);

// Writes the current user list to the store file whole, replacing it atomically, and
// removes the journal. False when nothing was written; the status then says why.
bool saveStore(FolderHandle& handle);

// Writes what changed since the last write: appended to the journal while the journal
// is smaller than the store file, else the store file whole (saveStore). What the
// background saver does during a run.
bool saveStoreChanges(FolderHandle& handle);

// The write at the end of a run: what changed goes to the journal, and the journal is
// merged into the store file (saveStore) when the store is small or the journal has
// grown past an eighth of it. A large store is not rewritten for a few photos.
bool finishStore(FolderHandle& handle);

// Whether the journal holds records the store file does not.
bool hasJournal(FolderHandle& handle);
// Store file and journal bytes this handle has written.
std::uint64_t storeBytesWritten(FolderHandle& handle);

// The same for a shared handle; a null handle does nothing.
bool loadStore(const std::shared_ptr<FolderHandle>& handle);
bool saveStore(const std::shared_ptr<FolderHandle>& handle);
bool finishStore(const std::shared_ptr<FolderHandle>& handle);

// Drops the first user of that name from the list and saves its removal; files stay. Ends one
// removal announced for that name.
void removeUser(const std::shared_ptr<FolderHandle>& handle, const std::shared_ptr<User>& user);

// A removal of that user asked for now and applied later by removeUser: loads of the
// same name started after this call wait until it is applied, so that a follow after
// an unfollow starts from a new record instead of the one about to go.
void announceRemoval(FolderHandle& handle, const std::string& name);
// Returns once no removal of that name is pending.
void waitForRemovals(FolderHandle& handle, const std::string& name);
// Returns once no removal at all is pending.
void waitForAllRemovals(FolderHandle& handle);

// Work of a folder begun and ended: counted in the folder's `work` and in the process's.
// A null folder counts in the process's alone.
void beginFolderWork(FolderHandle* handle);
void endFolderWork(FolderHandle* handle);
// Loads and removals of every folder of this process, and loads of none: for a process
// that waits for all of them (tests, benchmarks). A folder's owner tells its own.
common::OutstandingWork& allFolderWork();

// Announces the removal and applies it (removeUser) as a job of the runtime: the GUI
// thread must not wait for a whole-store write, nor for one already running.
void removeUserInBackground(const std::shared_ptr<FolderHandle>& handle, std::shared_ptr<User> user);

} // namespace brevane::store
