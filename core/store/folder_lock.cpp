#include "core/store/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevane::store {

const char* const FolderLock::fileName = ".glimmet.lock";

namespace {

constexpr std::size_t maxHolderText = 256;

// The first line of what the holder wrote, without control characters: it may
// come from any process that can write the folder and ends up on a terminal.
std::string readHolder(int fd)
{
    char buffer[maxHolderText];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    std::string text;
    for (ssize_t i = 0; i < n && buffer[i] != '\n'; ++i) {
        const unsigned char c = static_cast<unsigned char>(buffer[i]);
        if (c >= 0x20 && c != 0x7f)
            text += static_cast<char>(c);
    }
    return text;
}

void writeHolder(int fd, const std::string& holder)
{
    std::string text = holder.substr(0, maxHolderText / 2);
    text += ", process " + std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        // Only a hint for the next start; a short write changes nothing else.
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, text.data(), text.size(), 0);
    }
}

} // namespace

FolderLock::FolderLock(std::filesystem::path folder) : path_(std::move(folder) / fileName) {}

FolderLock::~FolderLock()
{
    unlock();
}

FolderLock::Result FolderLock::tryLock(const std::string& holder)
{
    if (fd_ >= 0)
        return Result::Acquired;
    detail_.clear();
    // Not following a link: the file is opened for writing in a folder others may share.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        detail_ = std::strerror(errno);
        return Result::Failed;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        Result result = Result::Failed;
        if (error == EWOULDBLOCK) {
            detail_ = readHolder(fd);
            result = Result::Busy;
        } else {
            detail_ = std::strerror(error);
        }
        ::close(fd);
        return result;
    }
    fd_ = fd;
    writeHolder(fd_, holder);
    return Result::Acquired;
}

std::function<bool()> FolderLock::identityCheck() const
{
    struct stat held {};
    if (fd_ < 0 || ::fstat(fd_, &held) != 0)
        return [] { return false; };
    return [path = path_, device = held.st_dev, inode = held.st_ino] {
        struct stat now {};
        return ::fstatat(AT_FDCWD, path.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == device &&
               now.st_ino == inode;
    };
}

void FolderLock::unlock()
{
    if (fd_ < 0)
        return;
    // The file stays: removing it would let a third process lock a new file while
    // a second one still waits on the old one.
    [[maybe_unused]] const int rc = ::ftruncate(fd_, 0);
    ::close(fd_);
    fd_ = -1;
}

} // namespace brevane::store
