/*
 * File primitives for the store: writing a buffer whole, reading a whole file into one buffer,
 * replacing a file in one rename, and setting a file aside under a numbered name. replaceFile
 * writes a fresh temporary beside the target with writeNewFile, which writes, fsyncs and removes
 * the file on failure. It then renames the temporary over the target and fsyncs the folder so that
 * the rename itself reaches the disk. keepAside either writes the given bytes under the first free
 * kept name, returns a kept name already holding those bytes, or moves the file itself there.
 * adviseWholePages gives the kernel hints about the whole pages within a range.
 */
#include "core/store/store_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevane::store {

// Loops because write may take only part of the text. EINTR retries; any other error fails with
// errno as write left it.
bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder)
{
    // An empty folder means the current directory, which is what the parent of a bare file name
    // gives. Errors are ignored.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

namespace {

// Writes a new file that must not exist yet; on failure nothing is left behind.
bool writeNewFile(const std::filesystem::path& path, std::string_view text)
{
    // With O_EXCL, a taken name fails with EEXIST, which replaceFile and keepAside take as a cue
    // to try another name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // errno is saved before close and unlink, which can change it.
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(path.c_str());
        errno = error; // the caller tells why
    }
    return ok;
}

// n 1 gives the name plus ending; n 3 gives the name, ending and "-3": store.xml with ".bad" gives
// store.xml.bad, then store.xml.bad-2.
std::filesystem::path keptName(const std::filesystem::path& path, std::string_view ending, int n)
{
    std::string name = path.filename().string() + std::string(ending);
    if (n > 1) {
        name += '-';
        name += std::to_string(n);
    }
    return path.parent_path() / name;
}

// Faults in the pages of a large buffer in one call before the read fills them; where
// the kernel cannot, they come one by one during the read.
void prefault(char* buffer, std::size_t size)
{
    // MADV_POPULATE_WRITE faults the pages in as writable in one call; its result is not checked.
    adviseWholePages(buffer, size, MADV_POPULATE_WRITE);
}

} // namespace

void adviseWholePages(const char* buffer, std::size_t size, int advice)
{
    // begin rounds up and end rounds down: with 4096-byte pages, bytes 100 to 9000 give the single
    // page 4096 to 8192. A range holding no whole page makes no call.
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(buffer) + pageSize - 1) & ~(pageSize - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(buffer + size) & ~(pageSize - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

void FileBytes::release(std::size_t bytes)
{
    adviseWholePages(data.get(), std::min(bytes, size), MADV_DONTNEED);
}

ReadResult readWholeFile(const std::filesystem::path& path, FileBytes& content, Links links)
{
    content = FileBytes();
    // Links::Refuse adds O_NOFOLLOW, so a link at the path fails to open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return ReadResult::Failed;
    }
    // Room for the whole file at once, not cleared first and faulted in at once: growing
    // block by block, clearing what the read overwrites anyway and faulting page by page
    // cost a large store more than reading it.
    std::size_t capacity = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1;
    // One byte more than the size, so a file that has not grown fills all but one byte, and the
    // next read returns 0 with room to spare. A negative size counts as 0.
    content.data = std::make_unique_for_overwrite<char[]>(capacity);
    prefault(content.data.get(), capacity);
    bool ok = true;
    for (;;) {
        // Doubling keeps what was read: a capacity of 10 that fills becomes 20.
        if (content.size == capacity) { // the file grew while we read it
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(larger.get(), content.data.get(), content.size);
            content.data = std::move(larger);
            capacity *= 2;
        }
        const ssize_t got = ::read(fd, content.data.get() + content.size, capacity - content.size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        content.size += static_cast<std::size_t>(got);
    }
    // errno is kept across close so that the caller sees the read's error.
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok ? ReadResult::Read : ReadResult::Failed;
}

std::filesystem::path temporaryPathBeside(const std::filesystem::path& path)
{
    // The process id plus a counter shared by all threads keep names distinct across threads and
    // processes writing beside the same file.
    static std::atomic<unsigned> counter{0};
    return path.parent_path() / (path.filename().string() + std::string(temporaryMark) + std::to_string(::getpid()) +
                                 "-" + std::to_string(counter++));
}

bool replaceFile(const std::filesystem::path& path, const std::string& text)
{
    // Up to 100 temporary names are tried; only EEXIST moves on to the next one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto temporary = temporaryPathBeside(path);
        if (!writeNewFile(temporary, text)) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            errno = error;
            return false;
        }
        // The fsync of the folder makes the rename itself durable.
        syncFolder(path.parent_path());
        return true;
    }
    return false;
}

std::filesystem::path keepAside(const std::filesystem::path& path, std::optional<std::string_view> content,
                                std::string_view ending)
{
    // Kept names are tried for n from 1 to 1000; an empty path means none could be used.
    for (int n = 1; n <= 1000; ++n) {
        const auto kept = keptName(path, ending, n);
        std::error_code error;
        // symlink_status looks at the name itself, so even a dangling link counts as taken. A
        // taken name that already holds exactly the given bytes is returned, so keeping the same
        // content twice makes no second copy.
        if (std::filesystem::exists(std::filesystem::symlink_status(kept, error))) {
            FileBytes earlier;
            if (content && readWholeFile(kept, earlier, Links::Refuse) == ReadResult::Read &&
                earlier.view() == *content)
                return kept;
            continue;
        }
        // An error other than a missing name gives up rather than guess whether the name is free.
        if (error && error != std::errc::no_such_file_or_directory)
            return {};
        if (content) {
            if (writeNewFile(kept, *content)) {
                syncFolder(path.parent_path());
                return kept;
            }
            if (errno == EEXIST)
                continue;
            return {};
        }
        // Without the bytes the file itself goes aside; a hard link never
        // replaces an existing name.
        if (::link(path.c_str(), kept.c_str()) == 0) {
            ::unlink(path.c_str());
            syncFolder(path.parent_path());
            return kept;
        }
        // EEXIST means the name was taken after the check, so the next name is tried. Other link
        // failures fall back to rename.
        if (errno == EEXIST)
            continue;
        if (::rename(path.c_str(), kept.c_str()) == 0) {
            syncFolder(path.parent_path());
            return kept;
        }
        return {};
    }
    return {};
}

} // namespace brevane::store
