#include "core/store/folder_lock_wait.h"

#include "core/store/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace brevane::store {

bool waitUntilFolderLockFree(const std::filesystem::path& folder)
{
    const std::filesystem::path path = folder / FolderLock::fileName;
    // Opened as tryLock opens it (for writing: an exclusive lock over NFS needs that), but
    // never made: a missing file is a free lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    // Let go at once and unnamed: the caller takes the lock properly, naming itself.
    ::close(fd);
    return rc == 0;
}

} // namespace brevane::store
