#pragma once

#include "core/load/load_callbacks.h"
#include "core/store/folder_handle.h"
#include "core/store/folder_lock.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace brevane {
class Controller;
}

namespace brevane::load {

// The holder glimmet-sync names itself as in the folder's lock.
inline constexpr char syncHolder[] = "glimmet-sync";

// The life of one output folder, in the order it must go: opening takes the folder's
// lock; reading the store clears the store's leftovers of a killed run and replays its
// journal; loads (each clearing its user's folders first) and removals go through it; closing writes what is pending.
// The window and glimmet-sync each hold one. Nothing is written without the lock.
class OutputFolder {
public:
    enum class Opened {
        Ready,
        Busy,   // another process works on it: lockDetail() names it
        Failed, // it could not be made or locked: lockDetail() says why
    };

    explicit OutputFolder(std::filesystem::path folder);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Makes the folder when `create` (and it is missing) and takes its lock for `holder`
    // ("glimmet-sync"). What a killed run left there is removed when the store is read
    // (the store's temporary files) and by the first load of each user (its ".part" files).
    Opened open(const std::string& holder, bool create);
    const std::string& lockDetail() const { return lock_.detail(); }
    // After Busy: whether the lock file names `holder` as the one that holds it.
    bool heldBy(const std::string& holder) const;
    // Calls `callback` on a worker once nobody holds the folder's lock (false: the lock file
    // could not be waited on), however long that takes; then open() again. The wait runs
    // as a load job, with nothing of this object, so an owner gone meanwhile is no matter.
    void whenFree(std::function<void(bool)> callback) const;
    bool isOpen() const { return lock_.locked(); }

    const std::filesystem::path& path() const { return folder_; }
    // Makes the folder again when it has gone meanwhile; the outcome is seen by the loads.
    void makeFolder() const;
    // The store's records; for loads that take the handle.
    const std::shared_ptr<store::FolderHandle>& handle() const { return handle_; }

    // Removes the store's temporary files a killed run left, then reads the store here. False when it is there
    // but could not be read.
    bool readStore();
    // The same as a job of the runtime, handing out the stored users.
    std::shared_ptr<Controller> restore(LoadFolderCallback callback);

    std::shared_ptr<Controller> follow(const std::string& query, LoadUserCallback callback);
    std::shared_ptr<Controller> update(const std::shared_ptr<store::User>& user, LoadUserCallback callback);
    // Drops the user from the store as a job of the runtime; the pictures stay.
    void remove(std::shared_ptr<store::User> user);

    // Called, on whatever thread ended the last of them, whenever no load (with its
    // downloads) and no removal of this folder is left.
    void onIdle(std::function<void()> callback);
    bool waitUntilIdle(std::chrono::milliseconds limit) const;

    // Waits for the removals asked for and writes what the store still lacks. Loads
    // still running are not waited for: what their downloads finish later is still saved
    // (closeStoreSaves), so the lock is let go only with the object.
    void close();

private:
    std::filesystem::path folder_;
    store::FolderLock lock_;
    std::shared_ptr<store::FolderHandle> handle_;
};

} // namespace brevane::load
