/*
 * Encodes user records into the snapshot's binary layout and decodes them back. encodeSnapshot
 * emits a fixed-size header carrying its own fingerprint, then, for each user, a head of body
 * length and body fingerprint followed by the body from putSection. Reading goes in layers:
 * readSnapshotHeader validates and unpacks the header, snapshotSections splits the rest by the
 * lengths, and readSnapshotSection checks one section's fingerprint before readSection parses the
 * body through the bounds-checked Reader. readSnapshotRecords runs these layers in order on one
 * thread.
 */
#include "core/store/snapshot_format.h"
#include "core/store/record_builder.h"

#include "core/store/fingerprint.h"
#include "core/store/little_endian.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace brevane::store {

namespace {

// Layout: a header of snapshotHeaderSize bytes (magic, version, source, user count, its own
// fingerprint in its last 8 bytes), then one section per user: its length (4 bytes) and
// fingerprint (8), then name, list address, mark, photo count and each photo's flags and
// nine texts. Numbers are little-endian; a text is its length (4 bytes) and its bytes.
constexpr std::string_view magic = "GLMSNAPS";
// Checked on read; a snapshot of any other version is rejected.
constexpr std::uint32_t version = 1;
// 4 bytes of body length plus 8 bytes of body fingerprint.
constexpr std::size_t sectionHead = 12;
// The header's fingerprint covers its first 120 bytes (128 minus the 8 it takes).
constexpr std::size_t headerChecked = snapshotHeaderSize - 8;

enum PhotoFlag : unsigned char { HasPicture = 1, HasThumbnail = 2 };

// Length as 4 little-endian bytes, then the raw bytes with no terminator, so a text may hold any
// byte.
void putText(std::string& out, std::string_view text)
{
    appendLittleEndian(out, text.size(), 4);
    out.append(text);
}

// Reads a section front to back; every read is checked against its end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool number(std::uint64_t& value, int size)
    {
        // at_ never passes the size, so subtracting it from the size cannot wrap.
        if (bytes_.size() - at_ < static_cast<std::size_t>(size))
            return false;
        value = readLittleEndian(bytes_, at_, size);
        at_ += static_cast<std::size_t>(size);
        return true;
    }
    bool text(std::string_view& value)
    {
        std::uint64_t size = 0;
        // The length is checked against what is left before the substring is taken, so a damaged
        // length fails instead of reaching past the section.
        if (!number(size, 4) || bytes_.size() - at_ < size)
            return false;
        value = bytes_.substr(at_, size);
        at_ += size;
        return true;
    }
    std::size_t left() const { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

void putSection(std::string& section, const StoreWritten::UserWritten& user)
{
    // The order of these fields is the order readSection reads them in.
    putText(section, user.record->name());
    putText(section, user.record->listAddress());
    putText(section, user.newestComplete);
    // All the record's photos are taken and only the first user.photos are kept, leaving out
    // photos added after the store was written. With fewer photos than that, all are kept.
    auto photos = user.record->tailFrom(0).photos;
    photos.resize(std::min(photos.size(), user.photos));
    appendLittleEndian(section, photos.size(), 4);
    for (const auto& photo : photos) {
        // Only whether each path is empty is saved, not the path itself.
        const unsigned char flags =
            (photo->filePath().empty() ? 0 : HasPicture) | (photo->thumbnailPath().empty() ? 0 : HasThumbnail);
        section += static_cast<char>(flags);
        // Every text of the description in index order, empty or not; readSection expects exactly
        // photoDescTexts.size() of them.
        for (std::size_t n = 0; n < site::photoDescTexts.size(); ++n)
            putText(section, photo->desc().text(n));
    }
}

std::shared_ptr<User::Impl> readSection(std::string_view section)
{
    Reader reader(section);
    std::string_view name, address, mark;
    std::uint64_t count = 0;
    if (!reader.text(name) || !reader.text(address) || !reader.text(mark) || !reader.number(count, 4))
        return nullptr;
    // Each photo takes at least its flags and nine lengths.
    constexpr std::size_t smallestPhoto = 1 + 4 * site::photoDescTexts.size();
    // Bounds the count before reserve, so a damaged count cannot ask for a huge allocation. With
    // nine texts, a photo takes at least 37 bytes, so 100 bytes left allow at most 2 photos.
    if (count > reader.left() / smallestPhoto)
        return nullptr;
    auto user = std::make_shared<User::Impl>(std::string(name), std::string(address));
    RecordBuilder::newestComplete(*user) = std::string(mark);
    auto& photoRecords = RecordBuilder::photoRecords(*user);
    photoRecords.reserve(count);
    std::array<std::string_view, site::photoDescTexts.size()> texts;
    for (std::uint64_t n = 0; n < count; ++n) {
        std::uint64_t flags = 0;
        // Any flag bit other than the two known ones is damage.
        if (!reader.number(flags, 1) || flags > (HasPicture | HasThumbnail))
            return nullptr;
        for (auto& text : texts) {
            if (!reader.text(text))
                return nullptr;
        }
        // Any path will do: placePhotoFiles puts every record where its files belong and
        // leaves an empty one empty.
        photoRecords.push_back(std::make_shared<Photo::Impl>(CompactPhotoDesc(texts), flags & HasThumbnail ? "/" : "",
                                                             flags & HasPicture ? "/" : ""));
    }
    // Bytes left after the last photo are damage too.
    return reader.left() == 0 ? user : nullptr;
}

} // namespace

// Layout: 8 bytes of magic, 4 of version, 4 zero bytes (16 in all), ten 8-byte values up to byte
// 96, zeros up to 120, then the fingerprint up to 128.
std::string snapshotHeader(const SnapshotSource& source, std::uint64_t userCount)
{
    std::string header(magic);
    appendLittleEndian(header, version, 4);
    appendLittleEndian(header, 0, 4);
    for (const std::uint64_t value :
         {source.store.size, source.store.fingerprint, source.stamp.device, source.stamp.inode, source.stamp.size,
          source.stamp.modifiedNs, source.stamp.changedNs, source.journalBytes, source.journalFingerprint, userCount})
        appendLittleEndian(header, value, 8);
    // Zero padding up to the fingerprint; readSnapshotHeader rejects a header in which it is not
    // zero.
    header.resize(headerChecked, '\0');
    appendLittleEndian(header, fingerprintOf(header), 8);
    return header;
}

// The same two buffers are reused for every user, so the memory held is about the largest single
// section, not the whole snapshot.
void encodeSnapshot(const SnapshotSource& source, const std::vector<StoreWritten::UserWritten>& users,
                    const std::function<void(std::string_view)>& out)
{
    out(snapshotHeader(source, users.size()));
    std::string section;
    std::string head;
    for (const auto& user : users) {
        section.clear();
        putSection(section, user);
        head.clear();
        appendLittleEndian(head, section.size(), 4);
        appendLittleEndian(head, fingerprintOf(section), 8);
        out(head);
        out(section);
    }
}

std::optional<std::pair<SnapshotSource, std::uint64_t>> readSnapshotHeader(std::string_view bytes)
{
    // What we write there is zero; anything else is another version's or damage.
    constexpr std::size_t valuesEnd = 16 + 8 * 10;
    // Rejects a header that is short, has the wrong magic or version, has nonzero reserved bytes
    // or padding, or fails its own fingerprint.
    if (bytes.size() < snapshotHeaderSize || bytes.substr(0, magic.size()) != magic ||
        readLittleEndian(bytes, magic.size(), 4) != version || readLittleEndian(bytes, magic.size() + 4, 4) != 0 ||
        bytes.substr(valuesEnd, headerChecked - valuesEnd).find_first_not_of('\0') != std::string_view::npos ||
        readLittleEndian(bytes, headerChecked, 8) != fingerprintOf(bytes.substr(0, headerChecked)))
        return std::nullopt;
    std::uint64_t values[10];
    for (std::size_t n = 0; n < std::size(values); ++n)
        values[n] = readLittleEndian(bytes, 16 + 8 * n, 8);
    SnapshotSource source;
    source.store = {values[0], values[1]};
    source.stamp = {values[2], values[3], values[4], values[5], values[6]};
    source.journalBytes = values[7];
    source.journalFingerprint = values[8];
    return std::make_pair(source, values[9]);
}

std::optional<std::vector<std::string_view>> snapshotSections(std::string_view bytes)
{
    const auto header = readSnapshotHeader(bytes);
    // Each section takes at least its 12-byte head, so a user count above the remaining bytes
    // divided by 12 is damage, caught before reserve.
    if (!header || header->second > (bytes.size() - snapshotHeaderSize) / sectionHead)
        return std::nullopt;
    std::vector<std::string_view> sections;
    sections.reserve(header->second);
    std::size_t at = snapshotHeaderSize;
    for (std::uint64_t n = 0; n < header->second; ++n) {
        // Ordered to avoid wrapping: first a whole head must be left, then the length must fit in
        // what follows it.
        if (bytes.size() - at < sectionHead || bytes.size() - at - sectionHead < readLittleEndian(bytes, at, 4))
            return std::nullopt;
        const std::size_t size = sectionHead + readLittleEndian(bytes, at, 4);
        sections.push_back(bytes.substr(at, size));
        at += size;
    }
    // Bytes after the last section are damage.
    if (at != bytes.size())
        return std::nullopt;
    return sections;
}

std::shared_ptr<User::Impl> readSnapshotSection(std::string_view section)
{
    // Expects a section as snapshotSections gives it, at least 12 bytes long. The stored
    // fingerprint sits after the 4-byte length, and the body is parsed only when it matches.
    const std::string_view body = section.substr(sectionHead);
    return fingerprintOf(body) == readLittleEndian(section, 4, 8) ? readSection(body) : nullptr;
}

bool readSnapshotRecords(std::string_view bytes, std::vector<std::shared_ptr<User::Impl>>& users,
                         const std::function<void(std::size_t)>& consumed)
{
    // Emptied first, so a failure before any section is read still leaves users empty.
    users.clear();
    const auto sections = snapshotSections(bytes);
    if (!sections)
        return false;
    users.reserve(sections->size());
    for (const auto section : *sections) {
        auto user = readSnapshotSection(section);
        if (!user) {
            users.clear();
            return false;
        }
        users.push_back(std::move(user));
        // The offset just past this section, counted from the start of bytes with the header
        // included.
        if (consumed)
            consumed(static_cast<std::size_t>(section.data() + section.size() - bytes.data()));
    }
    return true;
}

} // namespace brevane::store
