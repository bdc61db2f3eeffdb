#pragma once

// What a disk holds of a recorded run when the power is cut, as the log of
// powercut_log.h tells it. A file's bytes are on the disk after its fsync or fdatasync;
// a name (made, renamed, removed) only after an fsync of its folder: the strict model,
// which promises less than ext4 with data=ordered. What was not synced may be lost,
// kept, torn or applied out of order, as a Loss says.
#include "tests/load/powercut_log.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace powercut {

enum class Loss {
    AllUnsynced,      // nothing that was not synced
    TornWrites,       // every name; of each unsynced write its first half
    NamesWithoutData, // every name; no byte that was not synced (zero-length renamed files)
    // Of each folder's unsynced name changes the second, fourth... (or the first, third...),
    // each without the one before it; every byte written. Between them, every change
    // lands once without the change made before it.
    EvenNameChanges,
    OddNameChanges,
};
inline constexpr Loss losses[] = {Loss::AllUnsynced, Loss::TornWrites, Loss::NamesWithoutData, Loss::EvenNameChanges,
                                  Loss::OddNameChanges};
const char* lossName(Loss loss);

// A folder as a disk holds it: folders and files by path relative to it.
struct Image {
    std::set<std::string> folders;
    std::map<std::string, std::shared_ptr<const std::string>> files;
    // Equal for equal images (files compared by a hash of their bytes).
    std::string key() const;
};

class Disk {
public:
    // Applies one more record of the log; false (and `error` says why) for one the
    // model does not know how to hold.
    bool apply(const Record& record, std::string& error);
    // What the disk holds when the power is cut now.
    Image cut(Loss loss) const;
    // The synced bytes of the file of the root folder that has `name` on the disk (the
    // name synced too) or, with `nameSynced` false, as the process sees it.
    std::optional<std::string> synced(const std::string& name, bool nameSynced = true) const;
    // Whether the record syncs the root folder or a file named in it.
    bool syncsInRoot(const Record& record) const;
    // The bytes the process sees in the file of the root folder named `name`, when the
    // record changes that file; nothing for a record of another file.
    std::optional<std::string> seenIfChanged(const Record& record, const std::string& name) const;
    // What the process saw: every change applied.
    Image seen() const;

private:
    struct Entry {
        std::uint64_t node = 0;
        bool folder = false;
    };
    using Names = std::map<std::string, Entry>;
    using Bytes = std::shared_ptr<const std::string>;
    // One change of a folder's names: each name set to an entry or (none) removed.
    using Change = std::vector<std::pair<std::string, std::optional<Entry>>>;

    struct Node {
        Bytes seen = std::make_shared<std::string>();
        Bytes synced = std::make_shared<std::string>();
        std::vector<Record> unsynced; // writes and truncations since the last sync
    };
    struct Folder {
        Names seen;
        Names synced;
        std::vector<Change> unsynced; // since the last fsync of the folder
    };

    void change(const std::string& folder, Change change);
    std::uint64_t made(std::uint64_t inode, bool folder);
    Names namesAfterCut(const std::string& path, Loss loss) const;
    Bytes bytesAfterCut(const Node& node, Loss loss) const;
    void collect(const std::string& path, Loss loss, Image& image) const;

    std::map<std::string, Folder> folders_{{"", Folder{}}};
    std::map<std::uint64_t, Node> nodes_;
    std::map<std::uint64_t, std::uint64_t> nodeOfInode_; // an inode number is reused once freed
    std::uint64_t nextNode_ = 1;
};

} // namespace powercut
