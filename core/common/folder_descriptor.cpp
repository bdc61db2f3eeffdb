/*
 * Owns one directory descriptor and closes it on destruction; a move hands it over and leaves the
 * source invalid at -1.
 */
#include "core/common/folder_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace brevane::common {

FolderDescriptor::~FolderDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FolderDescriptor::FolderDescriptor(FolderDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderDescriptor& FolderDescriptor::operator=(FolderDescriptor&& other) noexcept
{
    if (this != &other) {
        // The descriptor held before is closed so that it does not leak.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderDescriptor FolderDescriptor::open(const std::filesystem::path& path)
{
    return FolderDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FolderDescriptor FolderDescriptor::child(const std::string& name) const
{
    // Only a single name directly inside this folder is accepted; "a/b" or an empty name gives an
    // invalid folder.
    if (fd_ < 0 || name.empty() || name.find('/') != std::string::npos)
        return {};
    ::mkdirat(fd_, name.c_str(), 0777); // an existing one is fine; what is there is checked by the open
    // O_NOFOLLOW makes the open fail when name is a link, so a link never yields a child.
    return FolderDescriptor(::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool renameIn(const FolderDescriptor& folder, const std::string& from, const std::string& to)
{
    return folder.valid() && ::renameat(folder.fd(), from.c_str(), folder.fd(), to.c_str()) == 0;
}

bool removeIn(const FolderDescriptor& folder, const std::string& name)
{
    // With flags 0 a folder of that name is not removed, and the call returns false.
    return folder.valid() && ::unlinkat(folder.fd(), name.c_str(), 0) == 0;
}

} // namespace brevane::common
