// Preloaded into a child process: logs every change the process makes under one folder
// (GLIMMET_POWERCUT_ROOT) to GLIMMET_POWERCUT_LOG, in the order it made them, with the
// bytes written and each file's inode. The power-cut test replays the log to rebuild
// what a disk could hold after a cut at any point.
//
// stdio writes reach the kernel through libc's internal write, which no preload sees:
// fwrite is logged where it is called, at the stream's position. stdio may hand its
// buffer to the kernel at any moment, so that order is one a disk could see.
#include "tests/load/powercut_log.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using powercut::Op;

// Held across each logged system call and its record, so the order of records matches the order
// the calls took effect among this process's threads.
pthread_mutex_t logMutex = PTHREAD_MUTEX_INITIALIZER;
// Stays -1 when either variable is missing or the root does not resolve. place and watchedFile
// then return false, so every wrapper passes straight to libc.
int logFd = -1;
// The folder watched, without a trailing slash. Made on first use: a global's own
// initialisation could run after start() and empty it again.
std::string& root()
{
    static std::string path;
    return path;
}

// dlsym with RTLD_NEXT finds the next definition after this library, libc's own. The first
// argument only carries the function type.
template <typename F> F real(F, const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
// Each wrapper looks up its libc function once, in a function-local static.
#define REAL(name) static const auto real_##name = real(&::name, #name)

__attribute__((constructor)) void start()
{
    const char* log = ::getenv("GLIMMET_POWERCUT_LOG");
    const char* watched = ::getenv("GLIMMET_POWERCUT_ROOT");
    if (!log || !watched)
        return;
    char resolved[PATH_MAX];
    // Resolved so it compares equal to the paths /proc/self/fd and getcwd give back.
    if (!::realpath(watched, resolved))
        return;
    root() = resolved;
    REAL(open);
    // Calls libc's open directly. O_APPEND puts each record at the end of the log.
    logFd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

std::string fdPath(int fd)
{
    // A dirfd of AT_FDCWD names the working folder. An empty result fails the root check in
    // relative.
    if (fd == AT_FDCWD) {
        char cwd[PATH_MAX];
        return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
    }
    char link[64];
    ::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t size = ::readlink(link, target, sizeof target);
    // readlink adds no terminator, so the string is built from the returned length.
    return size > 0 ? std::string(target, static_cast<std::size_t>(size)) : std::string();
}

// The path relative to the root, or false when it is not under it ("" is the root).
bool relative(const std::string& path, std::string& out)
{
    // For a root of /tmp/x, the path /tmp/x/a/b gives a/b and /tmp/x gives "". /tmp/xy is rejected
    // by the slash check below.
    const std::string& watched = root();
    if (watched.empty() || path.compare(0, watched.size(), watched) != 0)
        return false;
    if (path.size() == watched.size()) {
        out.clear();
        return true;
    }
    if (path[watched.size()] != '/')
        return false;
    out = path.substr(watched.size() + 1);
    return true;
}

// The folder (relative to the root) and last name of `name` opened at `dirfd`.
bool place(int dirfd, const char* name, std::string& folder, std::string& last)
{
    if (logFd < 0 || !name)
        return false;
    // For example, dirfd at /tmp/x/a with name f.tmp gives folder a and last name f.tmp. A name
    // such as a/ gives an empty last name and is not placed. So is the root itself, since its
    // parent lies outside.
    std::string full = name[0] == '/' ? std::string(name) : fdPath(dirfd) + "/" + name;
    const auto slash = full.rfind('/');
    last = full.substr(slash + 1);
    return !last.empty() && last != "." && last != ".." && relative(full.substr(0, slash), folder);
}

// The file behind `fd` when it is under the root.
bool watchedFile(int fd, struct stat& status, std::string& path)
{
    // The stat is filled for callers, which need the inode and the file type.
    return logFd >= 0 && ::fstat(fd, &status) == 0 && relative(fdPath(fd), path);
}

powercut::Record change(Op op, std::uint64_t inode, std::uint64_t number = 0, std::string folder = {},
                        std::string name = {}, std::string toFolder = {}, std::string toName = {},
                        std::string data = {})
{
    return {
        op, inode, number, std::move(folder), std::move(name), std::move(toFolder), std::move(toName), std::move(data)};
}

void emit(const powercut::Record& record)
{
    const std::string bytes = powercut::encode(record);
    REAL(write);
    // Loops over short writes so each record reaches the log whole.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = real_write(logFd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            ::abort(); // a log with a hole would rebuild folders no disk could hold
        done += static_cast<std::size_t>(n);
    }
}

struct Locked {
    // Guards the log from construction to destruction, so an early return still unlocks.
    Locked() { ::pthread_mutex_lock(&logMutex); }
    ~Locked() { ::pthread_mutex_unlock(&logMutex); }
};

std::uint64_t inodeAt(int dirfd, const char* name)
{
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW stats the name itself. Zero means the name did not exist, or it is a
    // removed file's unknown inode.
    return ::fstatat(dirfd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? status.st_ino : 0;
}

template <typename Open> int recordOpen(int dirfd, const char* name, int flags, Open open)
{
    std::string folder, last;
    // Only an open that creates or truncates can change what the model holds; other opens pass
    // through unrecorded.
    if (!(flags & (O_CREAT | O_TRUNC)) || !place(dirfd, name, folder, last))
        return open();
    Locked lock;
    // Looked up under the lock before opening, so the record says whether this open made the file.
    // Opening an existing file with O_CREAT and no O_TRUNC records nothing.
    const bool existed = inodeAt(dirfd, name) != 0;
    const int fd = open();
    struct stat status {};
    if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        if (!existed)
            emit(change(Op::Create, status.st_ino, 0, folder, last));
        else if (flags & O_TRUNC)
            emit(change(Op::Truncate, status.st_ino, 0));
    }
    return fd;
}

mode_t modeOf(int flags, va_list args)
{
    // As libc reads it: O_TMPFILE holds O_DIRECTORY's bit, which alone brings no mode.
    const bool needsMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    // The mode is read from the variadic arguments only when the caller passed one.
    return needsMode ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

void recordWrite(int fd, std::uint64_t offset, const void* data, ssize_t written)
{
    // Only the bytes actually written are logged, at the offset taken before the write.
    if (written <= 0)
        return;
    struct stat status {};
    std::string path;
    if (watchedFile(fd, status, path) && S_ISREG(status.st_mode))
        emit(change(Op::Write, status.st_ino, offset, {}, {}, {}, {},
                    std::string(static_cast<const char*>(data), static_cast<std::size_t>(written))));
}

bool isWatched(int fd)
{
    struct stat status {};
    std::string path;
    return watchedFile(fd, status, path);
}

int recordSync(int fd, int (*sync)(int))
{
    struct stat status {};
    std::string path;
    // Both fsync and fdatasync record a SyncFile, and the record is made only once the call
    // succeeded. A folder's sync carries its path relative to the root, which the model keys
    // folders by.
    if (!watchedFile(fd, status, path))
        return sync(fd);
    Locked lock;
    const int result = sync(fd);
    if (result == 0) {
        if (S_ISDIR(status.st_mode))
            emit(change(Op::SyncFolder, status.st_ino, 0, path));
        else
            emit(change(Op::SyncFile, status.st_ino, 0));
    }
    return result;
}

// A rename or link from one name to another; the file's inode is read before.
template <typename Call> int recordMove(Op op, int fromFd, const char* from, int toFd, const char* to, Call call)
{
    std::string fromFolder, fromName, toFolder, toName;
    const bool fromWatched = place(fromFd, from, fromFolder, fromName);
    const bool toWatched = place(toFd, to, toFolder, toName);
    if (!fromWatched && !toWatched)
        return call();
    Locked lock;
    // The inode is read before the call, since a rename frees the source name.
    const std::uint64_t inode = inodeAt(fromFd, from);
    const int result = call();
    if (result == 0) {
        // Moving a file out of the root is recorded as removing its old name. A link out of the
        // root records nothing, since no name inside changes.
        if (fromWatched && toWatched)
            emit(change(op, inode, 0, fromFolder, fromName, toFolder, toName));
        else if (toWatched) // brought in from elsewhere: its bytes are not known
            ::abort();
        else if (op == Op::Rename)
            emit(change(Op::Unlink, inode, 0, fromFolder, fromName));
    }
    return result;
}

template <typename Call> int recordUnlink(int dirfd, const char* name, Call call)
{
    std::string folder, last;
    if (!place(dirfd, name, folder, last))
        return call();
    Locked lock;
    // The inode is read before removal, while the name still exists.
    const std::uint64_t inode = inodeAt(dirfd, name);
    const int result = call();
    if (result == 0)
        emit(change(Op::Unlink, inode, 0, folder, last));
    return result;
}

template <typename Call> int recordMkdir(int dirfd, const char* name, Call call)
{
    std::string folder, last;
    if (!place(dirfd, name, folder, last))
        return call();
    Locked lock;
    const int result = call();
    if (result == 0)
        emit(change(Op::MakeFolder, inodeAt(dirfd, name), 0, folder, last));
    return result;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    // The mode is pulled from the va_list here, before the call is passed on.
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    REAL(open);
    return recordOpen(AT_FDCWD, path, flags, [&] { return real_open(path, flags, mode); });
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    REAL(open64);
    return recordOpen(AT_FDCWD, path, flags, [&] { return real_open64(path, flags, mode); });
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    REAL(openat);
    return recordOpen(dirfd, path, flags, [&] { return real_openat(dirfd, path, flags, mode); });
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    REAL(openat64);
    return recordOpen(dirfd, path, flags, [&] { return real_openat64(dirfd, path, flags, mode); });
}

int creat(const char* path, mode_t mode)
{
    // Routed through the open wrapper, so creat is recorded as a create or a truncation.
    return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

ssize_t write(int fd, const void* data, size_t size)
{
    REAL(write);
    if (!isWatched(fd))
        return real_write(fd, data, size);
    Locked lock;
    // The offset is fixed before the write. For O_APPEND it is the current size, read under the
    // lock; otherwise it is the file position.
    const bool append = (::fcntl(fd, F_GETFL) & O_APPEND) != 0;
    struct stat status {};
    const off_t at = append ? (::fstat(fd, &status) == 0 ? status.st_size : 0) : ::lseek(fd, 0, SEEK_CUR);
    const ssize_t written = real_write(fd, data, size);
    recordWrite(fd, static_cast<std::uint64_t>(at), data, written);
    return written;
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    REAL(pwrite);
    if (!isWatched(fd))
        return real_pwrite(fd, data, size, offset);
    Locked lock;
    // pwrite leaves the file position alone, so the given offset is the one logged.
    const ssize_t written = real_pwrite(fd, data, size, offset);
    recordWrite(fd, static_cast<std::uint64_t>(offset), data, written);
    return written;
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    return pwrite(fd, data, size, offset);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream)
{
    REAL(fwrite);
    const int fd = ::fileno(stream);
    if (fd < 0 || !isWatched(fd))
        return real_fwrite(data, size, count, stream);
    Locked lock;
    // ftello counts bytes still in the stream's buffer, so the record holds the offset the bytes
    // will take in the file.
    const off_t at = ::ftello(stream);
    const size_t written = real_fwrite(data, size, count, stream);
    // fwrite returns whole items, so the logged length is items times item size.
    recordWrite(fd, static_cast<std::uint64_t>(at), data, static_cast<ssize_t>(written * size));
    return written;
}

int ftruncate(int fd, off_t length)
{
    REAL(ftruncate);
    struct stat status {};
    std::string path;
    if (!watchedFile(fd, status, path))
        return real_ftruncate(fd, length);
    Locked lock;
    const int result = real_ftruncate(fd, length);
    if (result == 0)
        emit(change(Op::Truncate, status.st_ino, static_cast<std::uint64_t>(length)));
    return result;
}

int ftruncate64(int fd, off64_t length)
{
    return ftruncate(fd, length);
}

int fsync(int fd)
{
    REAL(fsync);
    return recordSync(fd, real_fsync);
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    return recordSync(fd, real_fdatasync);
}

int rename(const char* from, const char* to)
{
    REAL(rename);
    return recordMove(Op::Rename, AT_FDCWD, from, AT_FDCWD, to, [&] { return real_rename(from, to); });
}

int renameat(int fromFd, const char* from, int toFd, const char* to)
{
    REAL(renameat);
    return recordMove(Op::Rename, fromFd, from, toFd, to, [&] { return real_renameat(fromFd, from, toFd, to); });
}

int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags)
{
    REAL(renameat2);
    // The flags pass through to libc, and the call is logged as a plain Rename.
    return recordMove(Op::Rename, fromFd, from, toFd, to,
                      [&] { return real_renameat2(fromFd, from, toFd, to, flags); });
}

int link(const char* from, const char* to)
{
    REAL(link);
    return recordMove(Op::Link, AT_FDCWD, from, AT_FDCWD, to, [&] { return real_link(from, to); });
}

int linkat(int fromFd, const char* from, int toFd, const char* to, int flags)
{
    REAL(linkat);
    return recordMove(Op::Link, fromFd, from, toFd, to, [&] { return real_linkat(fromFd, from, toFd, to, flags); });
}

int unlink(const char* path)
{
    REAL(unlink);
    return recordUnlink(AT_FDCWD, path, [&] { return real_unlink(path); });
}

int unlinkat(int dirfd, const char* path, int flags)
{
    REAL(unlinkat);
    return recordUnlink(dirfd, path, [&] { return real_unlinkat(dirfd, path, flags); });
}

int remove(const char* path)
{
    REAL(remove);
    // remove and rmdir are logged as Unlink like unlink.
    return recordUnlink(AT_FDCWD, path, [&] { return real_remove(path); });
}

int rmdir(const char* path)
{
    REAL(rmdir);
    return recordUnlink(AT_FDCWD, path, [&] { return real_rmdir(path); });
}

int mkdir(const char* path, mode_t mode)
{
    REAL(mkdir);
    // mkdir and mkdirat are logged through recordMkdir as MakeFolder records.
    return recordMkdir(AT_FDCWD, path, [&] { return real_mkdir(path, mode); });
}

int mkdirat(int dirfd, const char* path, mode_t mode)
{
    REAL(mkdirat);
    return recordMkdir(dirfd, path, [&] { return real_mkdirat(dirfd, path, mode); });
}

} // extern "C"
