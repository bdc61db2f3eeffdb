#pragma once

#include "downloader/instagram/users.h"

#include <memory>
#include <mutex>
#include <string>

namespace brevane::downloader::instagram {

// The name of the store file, directly in the output folder.
extern const char* const storeFileName;

// The user store of one output folder; always held by shared pointer.
struct FolderHandle {
    std::wstring folder;              // the output folder as given
    std::shared_ptr<Users> userList;  // replaced as a whole by loadStore
    std::mutex mutex;                 // held for a whole store read or write
    // Set when a store that could not be read could not be kept aside either:
    // saves then leave the file alone rather than overwrite the only copy.
    bool keepStoreFile = false;
};

// Stores the path and an empty user list; touches no file.
std::shared_ptr<FolderHandle> createFolderHandle(const std::wstring& folder);

// Reads the store file into a fresh user list. False for a missing, empty or
// damaged file; a damaged file is first copied aside (".glimmet.xml.unreadable",
// "-2", ...) and the handle keeps what was read before the damage.
bool loadStore(FolderHandle& handle);

// Writes the current user list to the store file, replacing it atomically.
// False when nothing was written.
bool saveStore(FolderHandle& handle);

// The same for a shared handle; a null handle does nothing.
bool loadStore(const std::shared_ptr<FolderHandle>& handle);
bool saveStore(const std::shared_ptr<FolderHandle>& handle);

// Drops the first user of that name from the list and saves; files stay.
void removeUser(const std::shared_ptr<FolderHandle>& handle, const std::shared_ptr<User>& user);

} // namespace brevane::downloader::instagram
