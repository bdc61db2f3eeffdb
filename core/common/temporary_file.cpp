/*
 * Creates a new file in an open folder under the wanted name plus a random hex part and the
 * temporary ending, trying fresh names while a name is taken. randomPart draws from one generator
 * shared by all callers under a mutex.
 */
#include "core/common/temporary_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <string>
#include <unistd.h>

namespace brevane::common {

namespace {

std::string randomPart()
{
    static std::mutex mutex;
    // Seeded once, on first use, with a random-device value mixed with the process id shifted into
    // the upper 32 bits.
    static std::mt19937_64 generator{std::random_device{}() ^ (std::uint64_t(::getpid()) << 32)};
    std::uint64_t value;
    {
        std::lock_guard lock(mutex);
        value = generator();
    }
    static const char digits[] = "0123456789abcdef";
    // Twelve hex digits from the low 48 bits, least significant nibble first: a draw of 0x1A gives
    // "a10000000000".
    std::string text(12, '0');
    for (char& c : text) {
        c = digits[value & 15];
        value >>= 4;
    }
    return text;
}

} // namespace

TemporaryFile createTemporaryFile(const FolderDescriptor& folder, const std::string& name)
{
    TemporaryFile result;
    if (!folder.valid())
        return result;
    // Only EEXIST moves on to another name; any other open error, or 100 taken names, returns a
    // null file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = name + "." + randomPart() + temporaryFileEnding;
        // O_EXCL: a name that is taken, even by a link, is never opened.
        const int fd =
            ::openat(folder.fd(), candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return result;
        }
        result.file = ::fdopen(fd, "wb");
        if (!result.file) {
            ::close(fd);
            ::unlinkat(folder.fd(), candidate.c_str(), 0);
            return result;
        }
        result.name = std::move(candidate);
        return result;
    }
    return result;
}

} // namespace brevane::common
