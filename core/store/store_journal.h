#pragma once

#include "core/store/user.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::core {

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

// What of the user list has reached the disk, in the store file or the journal.
struct StoreWritten {
    struct UserWritten {
        std::shared_ptr<User::Impl> record; // held: a record removed and a new one never share an address
        std::size_t photos = 0;
        std::string newestComplete;
    };
    std::vector<UserWritten> users;
    std::uint64_t storeBytes = 0;   // the store file's size as last read or written
    std::uint64_t journalBytes = 0; // the journal's sound bytes, header included; 0: none
    bool rewriteWanted = false;     // the store file must be written whole (it was damaged)
};

// The records that bring what `written` describes to the list `users`, and the
// description of the list they bring it to. Empty when nothing changed.
std::string journalChanges(const std::vector<std::shared_ptr<User::Impl>>& users, const StoreWritten& written,
                           std::vector<StoreWritten::UserWritten>& now);

// The list as it is: what a store read or a whole write leaves on the disk.
std::vector<StoreWritten::UserWritten> describeUsers(const std::vector<std::shared_ptr<User::Impl>>& users);

// Writes `records` at `offset` of the journal (the header first when the offset is 0),
// cutting off whatever lay beyond, and flushes it to the disk. False with errno set.
// Returns the journal's new size in `size`.
bool appendJournal(const std::filesystem::path& path, std::uint64_t offset, std::string_view records,
                   std::uint64_t& size);

// Applies a journal's records to users read from the store file, before anyone shares
// them (photos unlinked, as the reader leaves them). Returns the bytes of the sound
// part; 0 when the text is no journal of ours.
std::uint64_t replayJournal(std::string_view text, std::vector<std::shared_ptr<User::Impl>>& users);

} // namespace brevane::core
