#include "core/store/local_files.h"

#include "core/store/folder_store.h"
#include "core/store/snapshot_file.h"
#include "core/site/names.h"
#include "core/store/store_file.h"
#include "core/common/utf8.h"
#include "core/common/temporary_file.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace brevane::store {

namespace {

// Opens a folder inside `parent` without following a link out of it.
int openFolder(int parent, const char* name)
{
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool isPlainFile(int folder, const char* name)
{
    struct stat status {};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

// Calls `visit` with each name in the folder; the descriptor stays the caller's.
template <class Visit> void forEachName(int folder, Visit visit)
{
    // A descriptor of its own: a dup would share the read position of the listing.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return;
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            visit(entry->d_name);
    }
    ::closedir(listing);
}

int removeFiles(int folder, bool (*matches)(std::string_view))
{
    int removed = 0;
    forEachName(folder, [&](const char* name) {
        if (matches(name) && isPlainFile(folder, name) && ::unlinkat(folder, name, 0) == 0)
            ++removed;
    });
    return removed;
}

bool isPartFile(std::string_view name)
{
    return name.ends_with(common::temporaryFileEnding);
}

bool isStoreTemporary(std::string_view name)
{
    for (const char* file : {storeFileName, snapshotFileName}) {
        const std::string prefix = std::string(file) + std::string(temporaryMark);
        if (name.size() > prefix.size() && name.starts_with(prefix))
            return true;
    }
    return false;
}

int cleanUserFolder(int output, const char* name)
{
    const int user = openFolder(output, name);
    if (user < 0)
        return 0;
    int removed = removeFiles(user, isPartFile);
    const int thumbnails = openFolder(user, site::thumbnailFolderName);
    if (thumbnails >= 0) {
        removed += removeFiles(thumbnails, isPartFile);
        ::close(thumbnails);
    }
    ::close(user);
    return removed;
}

} // namespace

bool isFilePresent(const std::filesystem::path& path)
{
    if (path.empty())
        return false;
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

FilePresenceCheck::~FilePresenceCheck()
{
    for (const Folder& folder : folders_) {
        if (folder.descriptor >= 0)
            ::close(folder.descriptor);
    }
}

int FilePresenceCheck::folderOf(const std::string& folder)
{
    for (const Folder& known : folders_) {
        if (known.path == folder)
            return known.descriptor;
    }
    // A user's photos live in two folders; a few more are kept in case, never many.
    constexpr std::size_t kept = 8;
    if (folders_.size() == kept) {
        if (folders_.front().descriptor >= 0)
            ::close(folders_.front().descriptor);
        folders_.erase(folders_.begin());
    }
    // Links are followed, as a path given whole to stat() follows them.
    const int descriptor = ::open(folder.empty() ? "/" : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    folders_.push_back({folder, descriptor});
    return descriptor;
}

bool FilePresenceCheck::isPresent(const std::string& path, std::uint64_t length)
{
    const auto slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos || slash + 1 == path.size()) {
        std::error_code error;
        return isFilePresent(path) && (length == 0 || std::filesystem::file_size(path, error) >= length) && !error;
    }
    const int folder = folderOf(path.substr(0, slash));
    if (folder < 0)
        return false;
    struct stat status {};
    return ::fstatat(folder, path.c_str() + slash + 1, &status, 0) == 0 && S_ISREG(status.st_mode) &&
           status.st_size > 0 && static_cast<std::uint64_t>(status.st_size) >= length;
}

const std::vector<std::string>& FolderListings::namesIn(const std::string& folder)
{
    for (const Listing& known : listings_) {
        if (known.folder == folder)
            return known.names;
    }
    // A user's photos live in two folders; a few more are kept in case, never many.
    constexpr std::size_t kept = 8;
    if (listings_.size() == kept)
        listings_.erase(listings_.begin());
    Listing& listing = listings_.emplace_back();
    listing.folder = folder;
    // Links are followed, as a path given whole to stat() follows them.
    const int descriptor = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = descriptor < 0 ? nullptr : ::fdopendir(descriptor);
    if (!entries) {
        if (descriptor >= 0)
            ::close(descriptor);
        return listing.names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        // Only what is not plainly a file is looked at: a link, or a file system that
        // does not tell the kind.
        struct stat status {};
        if (entry->d_type == DT_REG ||
            ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
             ::fstatat(descriptor, entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode)))
            listing.names.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    std::sort(listing.names.begin(), listing.names.end());
    return listing.names;
}

bool FolderListings::isListed(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos || slash + 1 == path.size())
        return isFilePresent(path);
    const auto& names = namesIn(path.substr(0, slash));
    return std::binary_search(names.begin(), names.end(), std::string_view(path).substr(slash + 1));
}

int removeStoreLeftovers(const std::filesystem::path& outputFolder)
{
    // The output folder itself may be a link the user made; what is inside it may not.
    const int output = ::open(outputFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (output < 0)
        return 0;
    const int removed = removeFiles(output, isStoreTemporary);
    ::close(output);
    return removed;
}

void removeUserFolderLeftoversOnce(FolderHandle& handle, const std::string& name)
{
    if (!handle.lockHeld() || !site::isSafeUserName(name))
        return;
    std::shared_ptr<std::once_flag> once;
    {
        auto& kept = storeOf(handle);
        const std::lock_guard lock(kept.sweptMutex);
        auto& slot = kept.sweptUsers[name];
        if (!slot)
            slot = std::make_shared<std::once_flag>();
        once = slot;
    }
    std::call_once(*once, [&handle, &name] {
        const int output = ::open(handle.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (output < 0)
            return;
        cleanUserFolder(output, name.c_str());
        ::close(output);
    });
}

} // namespace brevane::store
