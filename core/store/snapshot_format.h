#pragma once

#include "core/store/store_journal.h"
#include "core/store/user.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace brevane::store {

// A snapshot is a binary image of the user records beside the store, read in a fraction of
// the time the store's text takes. It is derived data: the store file (with its journal)
// stays the record, a snapshot is used only when it was made from the very store file and
// journal found, and deleting it is always safe.

// How a file looked: a store file is replaced by a rename, never changed in place, so the
// same device, inode, size and times mean the same bytes without reading them.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t modifiedNs = 0;
    std::uint64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// What a snapshot's records were made from: the store file and the first bytes of its
// journal (none when journalBytes is 0).
struct SnapshotSource {
    StoreIdentity store;
    FileStamp stamp;
    std::uint64_t journalBytes = 0;
    std::uint64_t journalFingerprint = 0;
    bool operator==(const SnapshotSource&) const = default;
};

inline constexpr std::size_t snapshotHeaderSize = 128;

// Writes the snapshot of `users` (each with the first `photos` of its records and the mark
// as written) to `out`, in pieces: a snapshot of 10^5 photos is never whole in memory.
void encodeSnapshot(const SnapshotSource& source, const std::vector<StoreWritten::UserWritten>& users,
                    const std::function<void(std::string_view)>& out);
// The header alone, for a snapshot whose store file was found under another stamp.
std::string snapshotHeader(const SnapshotSource& source, std::uint64_t userCount);

// The source a snapshot names and how many users follow; nullopt for no snapshot of ours
// (another version, damage).
std::optional<std::pair<SnapshotSource, std::uint64_t>> readSnapshotHeader(std::string_view bytes);

// The records of a whole snapshot (header included), not linked yet, as the store reader
// leaves them; their files are placed afterwards (placePhotoFiles). False for any damage,
// and then `users` is empty. `consumed(n)` hears now and then that the first n bytes will
// not be looked at again.
bool readSnapshotRecords(std::string_view bytes, std::vector<std::shared_ptr<User::Impl>>& users,
                         const std::function<void(std::size_t)>& consumed = {});

// The same in parts, so that the users can be read side by side: each user's section
// (nullopt when the header or the sections' lengths are damaged), and the record of one
// (null when it is damaged).
std::optional<std::vector<std::string_view>> snapshotSections(std::string_view bytes);
std::shared_ptr<User::Impl> readSnapshotSection(std::string_view section);

} // namespace brevane::store
