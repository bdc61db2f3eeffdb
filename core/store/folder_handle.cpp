#include "core/store/folder_handle.h"

#include "core/store/store_archive.h"
#include "core/store/store_reader.h"
#include "core/store/store_file.h"
#include "core/common/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brevane::core {

const char* const storeFileName = ".glimmet.xml";

namespace {

std::filesystem::path storePath(const FolderHandle& handle)
{
    return widePath(handle.folder) / storeFileName;
}

enum class SaveOutcome { Written, Refused, Failed };

// With the handle's mutex held. After Failed, `error` is the system's reason or 0.
SaveOutcome saveLocked(FolderHandle& handle, int& error)
{
    error = 0;
    if (handle.keepStoreFile)
        return SaveOutcome::Refused;
    std::string text;
    if (!writeStoreText(*handle.userList, text) || text.empty())
        return SaveOutcome::Failed;
    errno = 0;
    if (replaceFile(storePath(handle), text))
        return SaveOutcome::Written;
    error = errno;
    return SaveOutcome::Failed;
}

// Records the new state and tells the observer when it changed; no lock may be held.
void setStatus(FolderHandle& handle, StoreStatus::State state, int error)
{
    StoreStatus status;
    status.state = state;
    if (state != StoreStatus::Fine) {
        status.file = storePath(handle).string();
        if (error != 0)
            status.reason = std::strerror(error);
    }
    {
        const std::lock_guard lock(handle.statusMutex);
        if (handle.status.state == status.state && handle.status.reason == status.reason)
            return;
        handle.status = std::move(status);
    }
    if (handle.storeStatusChanged)
        handle.storeStatusChanged();
}

void noteSave(FolderHandle& handle, SaveOutcome outcome, int error)
{
    // A store kept because it could not be read stays the problem to tell.
    if (outcome != SaveOutcome::Refused)
        setStatus(handle, outcome == SaveOutcome::Written ? StoreStatus::Fine : StoreStatus::Unwritable, error);
}

} // namespace

std::shared_ptr<Users> FolderHandle::users()
{
    const std::lock_guard lock(mutex);
    return userList;
}

std::shared_ptr<FolderHandle> createFolderHandle(const std::wstring& folder)
{
    auto handle = std::make_shared<FolderHandle>();
    handle->folder = folder;
    handle->userList = std::make_shared<Users>();
    return handle;
}

StoreStatus storeStatus(const FolderHandle& handle)
{
    const std::lock_guard lock(handle.statusMutex);
    return handle.status;
}

bool loadStore(FolderHandle& handle)
{
    int unreadable = -1; // errno of a store we must leave alone
    bool ok = false;
    {
        const std::lock_guard lock(handle.mutex);
        const auto path = storePath(handle);
        FileBytes bytes;
        switch (readWholeFile(path, bytes)) {
        case ReadResult::Missing:
            return false;
        case ReadResult::Failed:
            // Not damaged as far as we know, only out of reach (permissions, a failing
            // disk): whoever mends that finds it where it was, and nothing writes over it.
            unreadable = errno;
            handle.keepStoreFile = true;
            break;
        case ReadResult::Read: {
            const std::string_view text = bytes.view();
            if (text.empty())
                return false;
            handle.userList = std::make_shared<Users>();
            ok = readStoreText(text, *handle.userList);
            // Later saves write only what was read; keep the rest for whoever can mend it.
            if (!ok && !keepAside(path, text) && !keepAside(path, std::nullopt)) {
                handle.keepStoreFile = true;
                unreadable = 0;
            }
            break;
        }
        }
    }
    if (unreadable >= 0)
        setStatus(handle, StoreStatus::Unreadable, unreadable);
    return ok;
}

bool saveStore(FolderHandle& handle)
{
    int error = 0;
    SaveOutcome outcome;
    {
        const std::lock_guard lock(handle.mutex);
        outcome = saveLocked(handle, error);
    }
    noteSave(handle, outcome, error);
    return outcome == SaveOutcome::Written;
}

bool loadStore(const std::shared_ptr<FolderHandle>& handle)
{
    return handle && loadStore(*handle);
}

bool saveStore(const std::shared_ptr<FolderHandle>& handle)
{
    return handle && saveStore(*handle);
}

void removeUser(const std::shared_ptr<FolderHandle>& handle, const std::shared_ptr<User>& user)
{
    if (!handle || !user)
        return;
    const std::string name = user->name();
    int error = 0;
    SaveOutcome outcome;
    {
        const std::lock_guard lock(handle->mutex);
        {
            handle->userList->remove(name);
        }
        {
            // Out of the list: a load of the name that waited may go on now.
            const std::lock_guard removalLock(handle->removalMutex);
            const auto pending = handle->pendingRemovals.find(name);
            if (pending != handle->pendingRemovals.end() && --pending->second == 0)
                handle->pendingRemovals.erase(pending);
        }
        handle->removalDone.notify_all();
        outcome = saveLocked(*handle, error);
    }
    noteSave(*handle, outcome, error);
}

void announceRemoval(FolderHandle& handle, const std::string& name)
{
    const std::lock_guard lock(handle.removalMutex);
    ++handle.pendingRemovals[name];
}

void waitForRemovals(FolderHandle& handle, const std::string& name)
{
    std::unique_lock lock(handle.removalMutex);
    handle.removalDone.wait(lock, [&] { return !handle.pendingRemovals.contains(name); });
}

} // namespace brevane::core
