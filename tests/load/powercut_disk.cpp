/*
 * Replays the recorded log into a model of a disk. Each folder holds the names the process sees,
 * the names already synced, and its unsynced name changes in order. Each file node holds its seen
 * bytes, its synced bytes and its writes since the last sync. Records must reach apply in log
 * order. At any point, cut rebuilds the root tree under one Loss, while seen, synced,
 * seenIfChanged and syncsInRoot answer questions about the current state. Each create maps the
 * inode to a fresh node number, so a reused inode never reaches an older file's bytes.
 */
#include "tests/load/powercut_disk.h"

#include <functional>

namespace powercut {

namespace {

// `bytes` after a write or truncation, of whose data only the first `keep` bytes land.
std::string applied(std::string bytes, const Record& record, std::size_t keep)
{
    // A truncation ignores `keep`: it always lands whole, cutting or zero-filling the bytes to
    // `number`.
    if (record.op == Op::Truncate) {
        bytes.resize(record.number);
        return bytes;
    }
    // Writing past the end fills the gap with zeros first. For example, 6 bytes at offset 10 of an
    // 8-byte file with keep 3 grow it to 13 bytes. Positions 8 and 9 become zeros and 10 to 12
    // take the first 3 bytes.
    const std::size_t end = record.number + keep;
    if (bytes.size() < end)
        bytes.resize(end, '\0');
    bytes.replace(record.number, keep, record.data, 0, keep);
    return bytes;
}

// Paths are relative to the root, which is "", so a name directly in the root gets no leading
// slash.
std::string joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

} // namespace

// Gives a readable label for each Loss; the trailing "?" is only reached for a value outside the
// enum.
const char* lossName(Loss loss)
{
    switch (loss) {
    case Loss::AllUnsynced:
        return "all unsynced lost";
    case Loss::TornWrites:
        return "unsynced writes torn at half";
    case Loss::NamesWithoutData:
        return "unsynced names kept, unsynced bytes lost";
    case Loss::EvenNameChanges:
        return "every second unsynced name change kept";
    case Loss::OddNameChanges:
        return "every second unsynced name change kept, from the first";
    }
    return "?";
}

std::string Image::key() const
{
    // The set and map iterate sorted, so two images with the same folders and file contents always
    // build the same string. The D and F tags and the NUL separators keep folder and file entries
    // from running together.
    std::string key;
    for (const auto& folder : folders)
        key += "D" + folder + '\0';
    for (const auto& [path, bytes] : files)
        key += "F" + path + '\0' + std::to_string(bytes->size()) + ':' +
               std::to_string(std::hash<std::string>{}(*bytes)) + '\0';
    return key;
}

std::uint64_t Disk::made(std::uint64_t inode, bool folder)
{
    // Folders get a node number but no Node, so nodeOf rejects a write or sync aimed at a folder's
    // inode.
    const std::uint64_t node = nextNode_++;
    nodeOfInode_[inode] = node;
    if (!folder)
        nodes_[node] = Node{};
    return node;
}

void Disk::change(const std::string& folder, Change change)
{
    // The seen names change at once, while the whole change is queued as one unit. This is what
    // lets EvenNameChanges and OddNameChanges keep or drop it as a whole.
    auto& names = folders_.at(folder);
    for (const auto& [name, entry] : change) {
        if (entry)
            names.seen[name] = *entry;
        else
            names.seen.erase(name);
    }
    names.unsynced.push_back(std::move(change));
}

bool Disk::apply(const Record& record, std::string& error)
{
    auto nodeOf = [this, &record, &error]() -> Node* {
        const auto found = nodeOfInode_.find(record.inode);
        if (found == nodeOfInode_.end() || !nodes_.contains(found->second)) {
            error = "a file not made during the run";
            return nullptr;
        }
        return &nodes_[found->second];
    };
    auto entryOf = [this](const std::string& folder, const std::string& name) -> std::optional<Entry> {
        const auto found = folders_.find(folder);
        if (found == folders_.end() || !found->second.seen.contains(name))
            return std::nullopt;
        return found->second.seen.at(name);
    };
    // The source folder is always checked. The target folder is checked only when the record names
    // a target, which only rename and link records do.
    for (const std::string* folder : {&record.folder, &record.toFolder}) {
        if ((folder == &record.folder || !record.toName.empty()) && !folders_.contains(*folder)) {
            error = "a folder not made during the run: " + *folder;
            return false;
        }
    }
    switch (record.op) {
    case Op::Create:
        change(record.folder, {{record.name, Entry{made(record.inode, false), false}}});
        return true;
    case Op::MakeFolder: {
        const std::string path = joined(record.folder, record.name);
        if (folders_.contains(path)) {
            error = "a folder made twice: " + path;
            return false;
        }
        folders_[path] = Folder{};
        change(record.folder, {{record.name, Entry{made(record.inode, true), true}}});
        return true;
    }
    case Op::Write:
    case Op::Truncate: {
        Node* node = nodeOf();
        if (!node)
            return false;
        // Seen bytes get the whole write. The record is also queued so that TornWrites can replay
        // it later at half length.
        node->seen = std::make_shared<const std::string>(applied(*node->seen, record, record.data.size()));
        node->unsynced.push_back(record);
        return true;
    }
    case Op::SyncFile: {
        Node* node = nodeOf();
        if (!node)
            return false;
        node->synced = node->seen;
        node->unsynced.clear();
        return true;
    }
    case Op::SyncFolder: {
        // The folder loop above already proved the folder exists, so this lookup never creates
        // one.
        auto& folder = folders_[record.folder];
        folder.synced = folder.seen;
        folder.unsynced.clear();
        return true;
    }
    case Op::Rename:
    case Op::Link: {
        const auto entry = entryOf(record.folder, record.name);
        if (!entry || entry->folder) {
            error = "a rename or link of what the model does not hold: " + joined(record.folder, record.name);
            return false;
        }
        // A rename within one folder is a single change, so a cut keeps or loses the old and new
        // names together. A rename across folders is two changes in two folders, so a cut may keep
        // either half. A link only adds the new name.
        if (record.op == Op::Link || record.folder != record.toFolder) {
            if (record.op == Op::Rename)
                change(record.folder, {{record.name, std::nullopt}});
            change(record.toFolder, {{record.toName, entry}});
        } else {
            change(record.folder, {{record.name, std::nullopt}, {record.toName, entry}});
        }
        return true;
    }
    case Op::Unlink: {
        const auto entry = entryOf(record.folder, record.name);
        // Only a name held as a folder is rejected. A name the model does not hold is simply
        // erased, which changes nothing.
        if (entry && entry->folder) {
            error = "a folder removed: " + joined(record.folder, record.name);
            return false;
        }
        change(record.folder, {{record.name, std::nullopt}});
        return true;
    }
    }
    error = "an unknown record";
    return false;
}

Disk::Names Disk::namesAfterCut(const std::string& path, Loss loss) const
{
    const Folder& folder = folders_.at(path);
    switch (loss) {
    case Loss::AllUnsynced:
        return folder.synced;
    case Loss::TornWrites:
    case Loss::NamesWithoutData:
        return folder.seen;
    case Loss::EvenNameChanges:
    case Loss::OddNameChanges: {
        Names names = folder.synced;
        // With three unsynced changes A, B and C, EvenNameChanges gives synced plus B, and
        // OddNameChanges gives synced plus A and C.
        for (std::size_t i = loss == Loss::EvenNameChanges ? 1 : 0; i < folder.unsynced.size(); i += 2) {
            for (const auto& [name, entry] : folder.unsynced[i]) {
                if (entry)
                    names[name] = *entry;
                else
                    names.erase(name);
            }
        }
        return names;
    }
    }
    return folder.seen;
}

Disk::Bytes Disk::bytesAfterCut(const Node& node, Loss loss) const
{
    switch (loss) {
    case Loss::AllUnsynced:
    case Loss::NamesWithoutData:
        // Under NamesWithoutData a file created and renamed but never synced shows up empty: it
        // starts with empty synced bytes.
        return node.synced;
    case Loss::TornWrites: {
        if (node.unsynced.empty())
            return node.synced;
        // Each unsynced write is replayed with its first half, rounded down, so a 5-byte write
        // keeps 2 bytes. Truncations replay whole.
        std::string bytes = *node.synced;
        for (const auto& record : node.unsynced)
            bytes = applied(std::move(bytes), record, record.data.size() / 2);
        return std::make_shared<const std::string>(std::move(bytes));
    }
    case Loss::EvenNameChanges:
    case Loss::OddNameChanges:
        return node.seen;
    }
    return node.seen;
}

// Only folders reachable through names that survive the cut are visited. A folder whose own name
// is lost drops out of the image with everything under it.
void Disk::collect(const std::string& path, Loss loss, Image& image) const
{
    image.folders.insert(path);
    for (const auto& [name, entry] : namesAfterCut(path, loss)) {
        if (entry.folder)
            collect(joined(path, name), loss, image);
        else
            image.files[joined(path, name)] = bytesAfterCut(nodes_.at(entry.node), loss);
    }
}

Image Disk::cut(Loss loss) const
{
    Image image;
    collect("", loss, image);
    return image;
}

Image Disk::seen() const
{
    Image image;
    for (const auto& [path, folder] : folders_) {
        // Only folders still reachable by name: none is ever removed in a run.
        image.folders.insert(path);
        for (const auto& [name, entry] : folder.seen) {
            if (!entry.folder)
                image.files[joined(path, name)] = nodes_.at(entry.node).seen;
        }
    }
    return image;
}

// Only the root folder is searched, and a folder of that name counts as not found.
std::optional<std::string> Disk::synced(const std::string& name, bool nameSynced) const
{
    const Names& names = nameSynced ? folders_.at("").synced : folders_.at("").seen;
    const auto found = names.find(name);
    if (found == names.end() || found->second.folder)
        return std::nullopt;
    return *nodes_.at(found->second.node).synced;
}

std::optional<std::string> Disk::seenIfChanged(const Record& record, const std::string& name) const
{
    const auto& root = folders_.at("");
    const auto found = root.seen.find(name);
    const auto node = nodeOfInode_.find(record.inode);
    // Answers only for a write or truncation whose inode currently maps to the very node the
    // root's seen name points to.
    if ((record.op != Op::Write && record.op != Op::Truncate) || found == root.seen.end() ||
        node == nodeOfInode_.end() || found->second.node != node->second)
        return std::nullopt;
    return *nodes_.at(node->second).seen;
}

bool Disk::syncsInRoot(const Record& record) const
{
    if (record.op == Op::SyncFolder)
        return record.folder.empty();
    if (record.op != Op::SyncFile)
        return false;
    const auto node = nodeOfInode_.find(record.inode);
    // A file sync counts only when its node is currently named in the root's seen names.
    for (const auto& [name, entry] : folders_.at("").seen) {
        if (node != nodeOfInode_.end() && entry.node == node->second)
            return true;
    }
    return false;
}

} // namespace powercut
