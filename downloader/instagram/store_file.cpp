/*
 * Reads and writes whole files with plain POSIX calls, so that a file is either replaced
 * completely or left alone. New files are created with O_EXCL and fsynced before use. replaceFile
 * writes a fresh temporary beside the target and renames it over; keepAside copies or moves an
 * unreadable file to a numbered ".unreadable" name without overwriting earlier ones. After each
 * new name the folder is fsynced as well.
 */
#include "downloader/instagram/store_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace brevane::downloader::instagram {

namespace {

// write may store fewer bytes than asked; the loop drops what was written and retries, also after
// EINTR, until the view is empty or another error returns false.
bool writeAll(int fd, std::string_view text) {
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

// Writes a new file that must not exist yet; on failure nothing is left behind.
bool writeNewFile(const std::filesystem::path& path, const std::string& text) {
    // O_EXCL makes an existing name fail with EEXIST, which the callers read from errno to move on
    // to the next name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder) {
    // An empty folder means a name relative to the current directory, hence ".". Errors here are
    // ignored.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Example: "store" gives "store.unreadable" for n 1 and "store.unreadable-2" for n 2.
std::filesystem::path keptName(const std::filesystem::path& path, int n) {
    std::string name = path.filename().string() + ".unreadable";
    if (n > 1) {
        name += '-';
        name += std::to_string(n);
    }
    return path.parent_path() / name;
}

} // namespace

ReadResult readWholeFile(const std::filesystem::path& path, std::string& content) {
    content.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::error_code error;
        // Opening failed: Missing only when the file surely does not exist; if it exists, or
        // existence cannot be checked, the result is Failed.
        return std::filesystem::exists(path, error) || error ? ReadResult::Failed : ReadResult::Missing;
    }
    // Room for the whole file at once: growing block by block copied a large store
    // several times over.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    if (!sizeError)
        content.reserve(static_cast<std::size_t>(size) + 1);
    // Example: for a 100000-byte file the first read fills 65535 bytes, the second gets 34465 and
    // sets eof, and the resize to gcount drops the unused tail.
    constexpr std::size_t block = 65535;
    for (;;) {
        const std::size_t used = content.size();
        content.resize(used + block);
        file.read(content.data() + used, block);
        content.resize(used + static_cast<std::size_t>(file.gcount()));
        if (!file)
            break;
    }
    // A short read sets failbit together with eof; only eof without badbit means the whole file
    // was read.
    return file.eof() && !file.bad() ? ReadResult::Read : ReadResult::Failed;
}

bool replaceFile(const std::filesystem::path& path, const std::string& text) {
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the shared atomic counter separates calls inside one,
    // giving names like "store.tmp-<pid>-7".
    const std::string stem = path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto temporary = path.parent_path() / (stem + std::to_string(counter++));
        if (!writeNewFile(temporary, text)) {
            // A taken name is skipped; after 100 taken names the call gives up with false.
            if (errno == EEXIST)
                continue;
            return false;
        }
        // rename replaces path in one step, so readers see either the old file or the whole new
        // one.
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        syncFolder(path.parent_path());
        return true;
    }
    return false;
}

bool keepAside(const std::filesystem::path& path, const std::string* content) {
    for (int n = 1; n <= 1000; ++n) {
        const auto kept = keptName(path, n);
        std::error_code error;
        if (std::filesystem::exists(kept, error)) {
            std::string earlier;
            // A kept copy with the same bytes already exists, so nothing more is written: repeated
            // calls with one content leave a single copy.
            if (content && readWholeFile(kept, earlier) == ReadResult::Read && earlier == *content)
                return true;
            continue;
        }
        if (error)
            return false;
        if (content) {
            if (writeNewFile(kept, *content)) {
                syncFolder(path.parent_path());
                return true;
            }
            if (errno == EEXIST)
                continue;
            return false;
        }
        // Without the bytes the file itself goes aside; a hard link never
        // replaces an existing name.
        if (::link(path.c_str(), kept.c_str()) == 0) {
            ::unlink(path.c_str());
            syncFolder(path.parent_path());
            return true;
        }
        if (errno == EEXIST)
            continue;
        // Any link failure other than EEXIST falls back to moving the file with rename.
        if (::rename(path.c_str(), kept.c_str()) == 0) {
            syncFolder(path.parent_path());
            return true;
        }
        return false;
    }
    return false;
}

} // namespace brevane::downloader::instagram
