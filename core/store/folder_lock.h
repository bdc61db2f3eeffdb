#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace brevane::store {

// One writer per output folder: an advisory lock on a file inside the folder.
// The kernel drops the lock when the holding process ends in any way, so a killed
// program never blocks the next start. Readers need no lock: the store is
// replaced atomically.
class FolderLock {
public:
    enum class Result {
        Acquired,
        Busy,   // another process (or another FolderLock) holds it
        Failed, // the lock file could not be opened or locked
    };

    static const char* const fileName; // ".glimmet.lock"

    explicit FolderLock(std::filesystem::path folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock without waiting. On success `holder` (for instance
    // "glimmet-sync") is written into the lock file with the process id, so that a
    // refused start can say who has the folder. The folder must exist.
    Result tryLock(const std::string& holder);
    void unlock();
    bool locked() const { return fd_ >= 0; }

    const std::filesystem::path& path() const { return path_; }

    // Once locked: whether the file under the lock's name is still the one locked. A lock
    // file deleted or replaced meanwhile lets another process take a new one, and both
    // would write the store: the store asks this before each write and writes nothing
    // once it is false. Needs no FolderLock alive (it keeps the file's identity).
    std::function<bool()> identityCheck() const;

    // After Busy: who holds the lock, as "glimmet-sync, process 1234", or empty
    // when the holder wrote nothing readable. After Failed: the system's reason.
    const std::string& detail() const { return detail_; }

private:
    std::filesystem::path path_;
    std::string detail_;
    int fd_ = -1;
};

} // namespace brevane::store
