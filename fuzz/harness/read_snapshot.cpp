#include "fuzz/harness/harness.h"
#include "fuzz/harness/require.h"

#include "core/store/fingerprint.h"
#include "core/store/little_endian.h"
#include "core/store/photo_places.h"
#include "core/store/snapshot_format.h"
#include "core/store/store_reader.h"
#include "core/store/users.h"

#include <string>

namespace brevane::fuzz {

namespace store = brevane::store;

namespace {

// The input with every fingerprint made right, so that changed bytes reach the reader of
// the records instead of stopping at the check that finds damage.
std::string withFingerprintsMended(std::string bytes)
{
    if (bytes.size() < store::snapshotHeaderSize)
        return bytes;
    const std::size_t checked = store::snapshotHeaderSize - 8;
    store::writeLittleEndian(bytes.data() + checked, store::fingerprintOf(std::string_view(bytes).substr(0, checked)),
                             8);
    const auto sections = store::snapshotSections(bytes);
    if (!sections)
        return bytes;
    for (const auto section : *sections)
        store::writeLittleEndian(bytes.data() + (section.data() - bytes.data()) + 4,
                                 store::fingerprintOf(section.substr(12)), 8);
    return bytes;
}

void readSnapshotBytes(std::string_view bytes)
{
    std::vector<std::shared_ptr<store::User::Impl>> users;
    const bool read = store::readSnapshotRecords(bytes, users);
    require(read || users.empty(), "a refused snapshot left records");
    if (!read)
        return;

    // Read whole, it writes back byte for byte: nothing was guessed, dropped or changed.
    const auto header = store::readSnapshotHeader(bytes);
    require(header.has_value(), "a snapshot read whole without its header");
    std::string again;
    store::encodeSnapshot(header->first, store::describeUsers(users), [&](std::string_view piece) { again += piece; });
    require(again == bytes, "a snapshot does not write back as it was read");

    // Its records are placed and linked as a store's are, and no file lands outside its user's folder.
    const std::filesystem::path folder = "/home/u/Pictures/Glimmet";
    store::placePhotoFiles(folder, users);
    store::Users list;
    store::linkReadUsers(users, list);
    for (const auto& user : list.records()) {
        require(user->wrapper() != nullptr, "a user without its wrapper");
        for (const auto& photo : user->photoRecords()) {
            for (const std::string& path : {photo->filePath(), photo->thumbnailPath()}) {
                require(path.empty() || path.starts_with((folder / user->name()).native() + "/"),
                        "a file placed outside its user's folder");
                require(path.find("/../") == std::string::npos, "a file placed through ..");
            }
        }
    }
}

} // namespace

void readSnapshot(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    readSnapshotBytes(bytes);
    readSnapshotBytes(withFingerprintsMended(bytes));
}

} // namespace brevane::fuzz
