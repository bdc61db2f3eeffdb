#pragma once

#include "core/store/snapshot_format.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace brevane::store {

// The snapshot's name, directly in the output folder beside the store file.
extern const char* const snapshotFileName;

// How the file looks now, through a link as the store is read; nullopt for no regular file.
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

// The fingerprint of the file's bytes, read block by block; nullopt when it could not be
// read whole or was replaced meanwhile (its stamp changed).
std::optional<std::uint64_t> fingerprintFile(const std::filesystem::path& file, const FileStamp& stamp);

struct SnapshotLoad {
    std::vector<std::shared_ptr<User::Impl>> users; // unlinked, as the store reader leaves them
    SnapshotSource source;
};

// The records of the snapshot in `folder` when it was made from the store file as it is
// now (`storeFile`, found as `store`) and from the first bytes of this `journal`; nullopt when there is none, it
// is damaged, of another version, or of another store or journal. A store file found under
// another stamp (copied back, moved to another disk) is fingerprinted: with the same
// bytes, the snapshot is used and, when `restamp`, told the new stamp.
std::optional<SnapshotLoad> loadSnapshot(const std::filesystem::path& folder, const std::filesystem::path& storeFile,
                                         const FileStamp& store, std::string_view journal, bool restamp);

// Writes the snapshot of `users` under a temporary name and renames it into place. False
// when it could not be written; nothing is then left behind.
bool writeSnapshot(const std::filesystem::path& folder, const SnapshotSource& source,
                   const std::vector<StoreWritten::UserWritten>& users);

// Store files at least this large get a snapshot: smaller ones read fast enough as they
// are. Tests lower it.
std::uint64_t snapshotThreshold();
void setSnapshotThreshold(std::uint64_t bytes);

} // namespace brevane::store
