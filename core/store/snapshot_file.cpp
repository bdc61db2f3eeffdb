/*
 * Loads and saves the store's snapshot file, and stamps and fingerprints the store file it was
 * made from. loadSnapshot maps the snapshot read-only and checks its header against the store's
 * size and the journal's first bytes. It accepts a changed stamp only when fingerprintFile reads
 * the store with the fingerprint the header names, and can then rewrite the header in place with
 * the new stamp. The sections are then parsed in two halves at once, a worker taking the second
 * half, and their pages are given back to the kernel as they are read. writeSnapshot streams the
 * encoded snapshot to a temporary file beside the target and renames it over the old one.
 */
#include "core/store/snapshot_file.h"

#include "core/runtime/pending.h"
#include "core/store/fingerprint.h"
#include "core/store/store_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevane::store {

const char* const snapshotFileName = ".glimmet.snapshot";

namespace {

// Read and set through snapshotThreshold and setSnapshotThreshold; being atomic, a setter on one
// thread and a reader on another need no lock. It starts at 1 MiB (1 << 20 bytes).
std::atomic<std::uint64_t> threshold{1u << 20};

// Each time becomes nanoseconds since the epoch: tv_sec 2 and tv_nsec 5 give 2000000005.
FileStamp stampFrom(const struct stat& status)
{
    auto ns = [](const timespec& time) {
        return static_cast<std::uint64_t>(time.tv_sec) * 1000000000u + static_cast<std::uint64_t>(time.tv_nsec);
    };
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size), ns(status.st_mtim), ns(status.st_ctim)};
}

// A snapshot mapped read-only; pages already read are given back as the records grow.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path)
    {
        // O_NOFOLLOW refuses a symbolic link at the snapshot's own name. When the open fails,
        // data_ stays null, view() is empty and the header check rejects it.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat status {};
        // Only a nonempty regular file is mapped, since mmap refuses a zero length. PROT_READ with
        // MAP_PRIVATE means the mapping is never written back to the file.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            size_ = static_cast<std::size_t>(status.st_size);
            // The mapping stays valid after the descriptor is closed below. size_ may be set while
            // data_ stays null; the destructor unmaps only when data_ is set.
            void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                data_ = static_cast<const char*>(data);
                ::madvise(data, size_, MADV_SEQUENTIAL);
            }
        }
        ::close(fd);
    }
    ~MappedFile()
    {
        if (data_)
            ::munmap(const_cast<char*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view view() const { return data_ ? std::string_view(data_, size_) : std::string_view(); }
    // Gives back the pages wholly within `read`, a part of view() read already.
    void release(std::string_view read) const { adviseWholePages(read.data(), read.size(), MADV_DONTNEED); }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Reads the sections `from` to `to` into `users`, giving back their pages as it goes;
// false at damage.
bool readSections(const MappedFile& file, const std::vector<std::string_view>& sections, std::size_t from,
                  std::size_t to, std::vector<std::shared_ptr<User::Impl>>& users)
{
    // Pages are given back in runs of at least 1 MiB of sections, plus whatever is left after the
    // last section. This keeps madvise calls rare while bounding how much of the mapping stays
    // resident.
    constexpr std::size_t releaseEvery = 1u << 20;
    // Start of the bytes not given back yet; it is null only when the range is empty and the loop
    // never runs.
    const char* unreleased = from < to ? sections[from].data() : nullptr;
    for (std::size_t n = from; n < to; ++n) {
        auto user = readSnapshotSection(sections[n]);
        // On damage, the records read so far stay in users; readSideBySide clears them.
        if (!user)
            return false;
        users.push_back(std::move(user));
        const char* end = sections[n].data() + sections[n].size();
        // With sections of 300 KiB each, the first release comes after the fourth section (1200
        // KiB ≥ 1024 KiB), and the next run starts at that section's end. Partial pages at a run's
        // edges are not given back.
        if (static_cast<std::size_t>(end - unreleased) >= releaseEvery || n + 1 == to) {
            file.release({unreleased, static_cast<std::size_t>(end - unreleased)});
            unreleased = end;
        }
    }
    return true;
}

// The records of all sections, the second half read by a worker meanwhile: a start
// waits for this, and the machine has more than one processor.
bool readSideBySide(const std::shared_ptr<MappedFile>& file, const std::vector<std::string_view>& sections,
                    std::vector<std::shared_ptr<User::Impl>>& users)
{
    // The calling thread reads sections [0, half) and the worker reads [half, size). With 5
    // sections, half is 2 and the worker takes three; with one section, the caller reads none.
    const std::size_t half = sections.size() / 2;
    using Part = std::optional<std::vector<std::shared_ptr<User::Impl>>>;
    // The worker holds its own copy of the shared_ptr and of the views, so the mapping lives as
    // long as the worker needs it. The worker's nullopt stands for damage in its half.
    auto later = runtime::Pending<Part>::start([file, sections, half]() -> Part {
        std::vector<std::shared_ptr<User::Impl>> part;
        if (!readSections(*file, sections, half, sections.size(), part))
            return std::nullopt;
        return part;
    });
    users.reserve(sections.size());
    const bool first = readSections(*file, sections, 0, half, users);
    // Called whether or not the first half succeeded; the results are checked only afterwards.
    const auto second = later.take();
    // Both the result of take() and the Part inside it must be present. Any failure empties users,
    // so no partial set of records is returned.
    if (!first || !second || !*second) {
        users.clear();
        return false;
    }
    // Appending the second half after the first keeps users in the snapshot's section order.
    users.insert(users.end(), (*second)->begin(), (*second)->end());
    return true;
}

// A source with no journal bytes matches any journal. Otherwise the journal must be at least that
// long, and its prefix of that length must have the same fingerprint, so entries appended after
// the snapshot was made do not reject it.
bool journalMatches(const SnapshotSource& source, std::string_view journal)
{
    if (source.journalBytes == 0)
        return true;
    return journal.size() >= source.journalBytes &&
           fingerprintOf(journal.substr(0, source.journalBytes)) == source.journalFingerprint;
}

// Rewrites only the header, in place. Without O_CREAT, a missing snapshot is not created. Failures
// are ignored, because loadSnapshot has already accepted the records.
void writeHeader(const std::filesystem::path& path, const SnapshotSource& source, std::uint64_t userCount)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // One small write at the start: torn, its fingerprint fails and the snapshot is made anew.
    const std::string header = snapshotHeader(source, userCount);
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, header.data(), header.size(), 0);
    ::close(fd);
}

} // namespace

// stat, not lstat, follows links, so a store reached through a symlink is stamped by its target.
std::optional<FileStamp> stampOf(const std::filesystem::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return stampFrom(status);
}

// Reads until a zero-byte read, retrying on EINTR and stopping at any other error.
std::optional<std::uint64_t> fingerprintFile(const std::filesystem::path& file, const FileStamp& stamp)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    Fingerprint fingerprint;
    // Block by block: a store of 10^5 photos is not held in memory for this.
    constexpr std::size_t blockSize = 1u << 20;
    const auto block = std::make_unique_for_overwrite<char[]>(blockSize);
    ssize_t got = 0;
    while ((got = ::read(fd, block.get(), blockSize)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        fingerprint.add({block.get(), static_cast<std::size_t>(got)});
    }
    struct stat status {};
    // got == 0 shows that the end was reached rather than an error. The open descriptor must still
    // give the expected stamp, so a file replaced or changed during the read is rejected. The
    // bytes fingerprinted must also add up to the stamp's size.
    const bool same = got == 0 && ::fstat(fd, &status) == 0 && stampFrom(status) == stamp;
    ::close(fd);
    if (!same || fingerprint.size() != stamp.size)
        return std::nullopt;
    return fingerprint.value();
}

std::optional<SnapshotLoad> loadSnapshot(const std::filesystem::path& folder, const std::filesystem::path& storeFile,
                                         const FileStamp& store, std::string_view journal, bool restamp)
{
    const auto path = folder / snapshotFileName;
    const auto file = std::make_shared<MappedFile>(path);
    const auto header = readSnapshotHeader(file->view());
    // The cheap checks come first: the header's own fingerprint, the store's size and the journal
    // prefix, all before the store is read.
    if (!header || header->first.store.size != store.size || !journalMatches(header->first, journal))
        return std::nullopt;
    SnapshotLoad load;
    load.source = header->first;
    // A matching stamp is taken as the same bytes; only a different stamp costs a full read of the
    // store.
    if (load.source.stamp != store) {
        const auto fingerprint = fingerprintFile(storeFile, store);
        if (!fingerprint || *fingerprint != load.source.store.fingerprint)
            return std::nullopt;
        load.source.stamp = store;
        // header->second is the user count, written back unchanged.
        if (restamp)
            writeHeader(path, load.source, header->second);
    }
    const auto sections = snapshotSections(file->view());
    // A damaged section anywhere rejects the whole snapshot rather than loading part of it.
    if (!sections || !readSideBySide(file, *sections, load.users))
        return std::nullopt;
    return load;
}

bool writeSnapshot(const std::filesystem::path& folder, const SnapshotSource& source,
                   const std::vector<StoreWritten::UserWritten>& users)
{
    const auto path = folder / snapshotFileName;
    const auto temporary = temporaryPathBeside(path);
    // O_EXCL fails rather than reuse a file already at the temporary name, which
    // temporaryPathBeside makes distinct per process and call.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    bool ok = true;
    // ok keeps the first failed write. Later pieces are still passed in but are no longer written,
    // because && short-circuits.
    encodeSnapshot(source, users, [&](std::string_view bytes) {
        ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    });
    // Derived data: no flush to the disk. Torn by a crash, its fingerprints fail and it is
    // made anew from the store.
    ok = std::fclose(out) == 0 && ok;
    // fclose's result counts, since buffered bytes are written out there, and fclose also closes
    // fd. The rename replaces the old snapshot in one step, so a reader finds either the old file
    // or the new one.
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::uint64_t snapshotThreshold()
{
    return threshold;
}

void setSnapshotThreshold(std::uint64_t bytes)
{
    threshold = bytes;
}

} // namespace brevane::store
