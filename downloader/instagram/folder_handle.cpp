/*
 * Binds an output folder to its user list and the store file inside it, moving the list between
 * memory and disk under the handle's mutex. A load parses into a fresh list; a save serialises the
 * current list and replaces the file; removing a user edits the list and saves while still holding
 * the lock. Once a store could be neither read nor kept aside, keepStoreFile makes every later
 * save leave the file alone.
 */
#include "downloader/instagram/folder_handle.h"

#include "downloader/instagram/store_archive.h"
#include "downloader/instagram/store_file.h"
#include "downloader/instagram/text.h"

#include <algorithm>

namespace brevane::downloader::instagram {

const char* const storeFileName = ".glimmet.xml";

namespace {

std::filesystem::path storePath(const FolderHandle& handle) { return widePath(handle.folder) / storeFileName; }

// With the handle's mutex held.
bool saveLocked(FolderHandle& handle) {
    // Text that fails to serialise or comes out empty is not written, so the existing file is
    // never replaced by nothing.
    if (handle.keepStoreFile)
        return false;
    std::string text;
    if (!writeStoreText(*handle.userList, text) || text.empty())
        return false;
    return replaceFile(storePath(handle), text);
}

} // namespace

std::shared_ptr<FolderHandle> createFolderHandle(const std::wstring& folder) {
    auto handle = std::make_shared<FolderHandle>();
    handle->folder = folder;
    handle->userList = std::make_shared<Users>();
    return handle;
}

bool loadStore(FolderHandle& handle) {
    const std::lock_guard lock(handle.mutex);
    const auto path = storePath(handle);
    FileBytes bytes;
    switch (readWholeFile(path, bytes)) {
    case ReadResult::Missing:
        // A missing file leaves the current list as it was.
        return false;
    case ReadResult::Failed:
        // It is there but we cannot have it: move it out of the way of later saves.
        if (!keepAside(path, std::nullopt))
            handle.keepStoreFile = true;
        return false;
    case ReadResult::Read:
        break;
    }
    const std::string_view text = bytes.view();
    // An empty file also returns before the list is replaced.
    if (text.empty())
        return false;
    // The list is replaced before parsing, so whatever was read up to a failure stays in the
    // handle.
    handle.userList = std::make_shared<Users>();
    if (readStoreText(text, *handle.userList))
        return true;
    // Later saves write only what was read; keep the rest for whoever can mend it.
    if (!keepAside(path, text) && !keepAside(path, std::nullopt))
        handle.keepStoreFile = true;
    return false;
}

bool saveStore(FolderHandle& handle) {
    const std::lock_guard lock(handle.mutex);
    return saveLocked(handle);
}

bool loadStore(const std::shared_ptr<FolderHandle>& handle) { return handle && loadStore(*handle); }

bool saveStore(const std::shared_ptr<FolderHandle>& handle) { return handle && saveStore(*handle); }

void removeUser(const std::shared_ptr<FolderHandle>& handle, const std::shared_ptr<User>& user) {
    if (!handle || !user)
        return;
    const std::string name = user->name();
    const std::lock_guard lock(handle->mutex);
    {
        Users& users = *handle->userList;
        const std::lock_guard listLock(users.mutex);
        const auto found = std::find_if(users.userImpls.begin(), users.userImpls.end(),
                                        [&](const auto& impl) { return impl->title == name; });
        if (found != users.userImpls.end())
            users.userImpls.erase(found);
    }
    saveLocked(*handle);
}

} // namespace brevane::downloader::instagram
