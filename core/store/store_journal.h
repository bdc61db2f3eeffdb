#pragma once

#include "core/store/user.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::store {

// The journal beside the store file: what changed since the store file was last
// written, appended record by record, so that a save costs what changed instead of
// the whole store. Replayed over the store file's users when the store is read; merged
// into the store file (and then removed) when it has grown. Every record is framed
// with its length and a checksum: a record cut short by a kill, and whatever follows
// it, is ignored.
//
// Replaying is idempotent: a user already there is not added again, a photo of an id
// already there neither, and a removal drops what the records before it added. So a
// journal left behind by a kill between the store file's replacement and the journal's
// removal, which the new store file already holds, changes nothing when replayed.
extern const char* const journalFileName;

// The store file a journal extends, named in the journal's header: a journal replayed
// over another store (one restored from a backup, or none at all) would bring that
// store another's removals and users.
struct StoreIdentity {
    std::uint64_t size = 0; // 0: no store file
    std::uint64_t fingerprint = 0;
    bool operator==(const StoreIdentity&) const = default;
};
StoreIdentity storeIdentity(std::string_view storeText);

// What of the user list has reached the disk, in the store file or the journal.
struct StoreWritten {
    struct UserWritten {
        std::shared_ptr<User::Impl> record; // held: a record removed and a new one never share an address
        std::size_t photos = 0;
        std::string newestComplete;
        std::size_t lengths = 0; // of the record's Tail::lengths, taken by this write
    };
    std::vector<UserWritten> users;
    std::uint64_t storeBytes = 0; // the store file's size as last read or written
    // The store file as last read or written; worked out from the file when first needed
    // (a journal to check or start), not at every read of a large store.
    std::optional<StoreIdentity> store;
    std::uint64_t journalBytes = 0; // the journal's sound bytes, header included; 0: none
    bool rewriteWanted = false;     // the store file must be written whole (it was damaged)
};

// The records that bring what `written` describes to the list `users`, and the
// description of the list they bring it to. Empty when nothing changed.
std::string journalChanges(const std::vector<std::shared_ptr<User::Impl>>& users, const StoreWritten& written,
                           std::vector<StoreWritten::UserWritten>& now);

// The list as it is: what a store read or a whole write leaves on the disk.
std::vector<StoreWritten::UserWritten> describeUsers(const std::vector<std::shared_ptr<User::Impl>>& users);

// Writes `records` at `offset` of the journal, cutting off whatever lay beyond, and
// flushes it to the disk. At offset 0 the journal starts anew as a file of its own (never
// through a link) with a header naming `store`. False with errno set. Returns the
// journal's new size in `size`.
bool appendJournal(const std::filesystem::path& path, std::uint64_t offset, std::string_view records,
                   const StoreIdentity& store, std::uint64_t& size);

struct JournalReplay {
    std::uint64_t soundBytes = 0; // 0: nothing replayed
    bool otherStore = false;      // ours, but written over another store file
};
// Applies a journal's records to users read from the store file `store`, before anyone
// shares them (photos unlinked, as the reader leaves them). A journal of another store
// is not replayed. A journal of the first format, which named no store, is replayed as
// before. The first `applied` bytes (a record boundary) are taken as applied already:
// the users came from a snapshot that holds them.
JournalReplay replayJournal(std::string_view text, const StoreIdentity& store,
                            std::vector<std::shared_ptr<User::Impl>>& users, std::uint64_t applied = 0);

// The record appended just before the store file `store`, which holds all of the
// journal, replaces the one the journal extends.
std::string mergedRecord(const StoreIdentity& store);

} // namespace brevane::store
