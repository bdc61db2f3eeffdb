#include "core/store/store_journal.h"

#include "core/common/utf8.h"
#include "core/store/fingerprint.h"
#include "core/store/little_endian.h"
#include "core/store/record_builder.h"
#include "core/store/store_file.h"

#include <boost/crc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <cstdint>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace brevane::store {

const char* const journalFileName = ".glimmet.journal";

namespace {

// The first format named no store; the second names it on its first line:
// "glimmet journal 2 <store size> <fingerprint, 16 hex digits>\n".
constexpr std::string_view firstHeader = "glimmet journal 1\n";
constexpr std::string_view headerStart = "glimmet journal 2 ";
// Larger than any record we write: a length beyond it is damage, not a record.
constexpr std::uint32_t maxRecord = 64u << 20;

// Merged: written last, just before the store file that holds all of the journal replaces
// the old one; it names that new store file.
enum Op : char { AddUser = 'U', AddPhoto = 'P', Mark = 'M', RemoveUser = 'R', Merged = 'S' };

// Later additions ride in a mark of no user: a reader of before passes that over (no user
// has an empty name), where a record of a new kind would end its replay as damage. The
// mark's text is the addition's kind, then its fields framed as a record's are.
enum Addition : char { PictureLength = 'L' }; // user, photo id, length in decimal

std::uint32_t checksum(std::string_view bytes)
{
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}

void putNumber(std::string& out, std::uint32_t value)
{
    appendLittleEndian(out, value, 4);
}

std::uint32_t getNumber(std::string_view in)
{
    return static_cast<std::uint32_t>(readLittleEndian(in, 0, 4));
}

// "<size> <fingerprint, 16 hex digits>"
std::string identityText(const StoreIdentity& store)
{
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%llu %016llx", static_cast<unsigned long long>(store.size),
                                static_cast<unsigned long long>(store.fingerprint));
    return std::string(text, static_cast<std::size_t>(n));
}

std::optional<StoreIdentity> readIdentity(std::string_view text)
{
    if (text.size() > 40)
        return std::nullopt;
    const std::string line(text);
    unsigned long long size = 0;
    unsigned long long fingerprint = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "%llu %16llx%n", &size, &fingerprint, &used) != 2 ||
        static_cast<std::size_t>(used) != line.size())
        return std::nullopt;
    return StoreIdentity{size, fingerprint};
}

std::string headerFor(const StoreIdentity& store)
{
    return std::string(headerStart) + identityText(store) + "\n";
}

// The store a journal names and the length of its header; nullopt for no header of ours.
std::optional<std::pair<StoreIdentity, std::size_t>> readHeader(std::string_view text)
{
    if (text.substr(0, headerStart.size()) != headerStart)
        return std::nullopt;
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || end > 80)
        return std::nullopt;
    const auto store = readIdentity(text.substr(headerStart.size(), end - headerStart.size()));
    if (!store)
        return std::nullopt;
    return std::make_pair(*store, end + 1);
}

// One record: length, checksum, then the operation and its fields, each with its length.
class RecordWriter {
public:
    explicit RecordWriter(std::string& out) : out_(out) {}

    void begin(Op op) { payload_.assign(1, op); }
    void field(std::string_view value)
    {
        putNumber(payload_, static_cast<std::uint32_t>(value.size()));
        payload_.append(value);
    }
    void end()
    {
        putNumber(out_, static_cast<std::uint32_t>(payload_.size()));
        putNumber(out_, checksum(payload_));
        out_ += payload_;
    }

private:
    std::string& out_;
    std::string payload_;
};

void writePhoto(RecordWriter& writer, const std::string& user, const Photo::Impl& photo)
{
    writer.begin(AddPhoto);
    writer.field(user);
    for (std::size_t n = 0; n < site::photoDescTexts.size(); ++n)
        writer.field(photo.desc().text(n));
    writer.field(photo.thumbnailPath());
    writer.field(photo.filePath());
    writer.end();
}

void writeLength(RecordWriter& writer, const std::string& user, const Photo::Impl& photo)
{
    std::string addition(1, PictureLength);
    for (const std::string_view value : {std::string_view(user), photo.desc().id()}) {
        putNumber(addition, static_cast<std::uint32_t>(value.size()));
        addition.append(value);
    }
    const std::string length = std::to_string(photo.length());
    putNumber(addition, static_cast<std::uint32_t>(length.size()));
    addition.append(length);
    writer.begin(Mark);
    writer.field({});
    writer.field(addition);
    writer.end();
}

// The fields of one sound record; false at damage or the end.
bool readRecord(std::string_view& text, char& op, std::vector<std::string_view>& fields)
{
    if (text.size() < 8)
        return false;
    const std::uint32_t length = getNumber(text);
    if (length == 0 || length > maxRecord || text.size() - 8 < length)
        return false;
    const std::string_view payload = text.substr(8, length);
    if (checksum(payload) != getNumber(text.substr(4)))
        return false;
    op = payload[0];
    fields.clear();
    for (std::string_view rest = payload.substr(1); !rest.empty();) {
        if (rest.size() < 4 || rest.size() - 4 < getNumber(rest))
            return false;
        const std::uint32_t size = getNumber(rest);
        fields.push_back(rest.substr(4, size));
        rest.remove_prefix(4 + size);
    }
    text.remove_prefix(8 + length);
    return true;
}

// The users being replayed, found by name, with the ids of each one's photos.
class Replay {
public:
    explicit Replay(std::vector<std::shared_ptr<User::Impl>>& users) : users_(users)
    {
        for (const auto& user : users_)
            byName_.try_emplace(user->name(), user.get()); // the first of a name, as a search finds
    }

    bool apply(char op, const std::vector<std::string_view>& fields)
    {
        switch (op) {
        case AddUser:
            if (fields.size() != 2)
                return false;
            if (!find(fields[0])) {
                users_.push_back(std::make_shared<User::Impl>(std::string(fields[0]), std::string(fields[1])));
                byName_.emplace(users_.back()->name(), users_.back().get());
            }
            return true;
        case AddPhoto:
            return fields.size() == 12 && addPhoto(fields);
        case Mark:
            if (fields.size() != 2)
                return false;
            if (fields[0].empty())
                return addition(fields[1]);
            if (User::Impl* user = find(fields[0]))
                RecordBuilder::newestComplete(*user) = std::string(fields[1]);
            return true;
        case RemoveUser:
            if (fields.size() != 1)
                return false;
            if (User::Impl* user = find(fields[0])) {
                ids_.erase(user);
                const std::string name = user->name();
                byName_.erase(name);
                std::erase_if(users_, [user](const auto& record) { return record.get() == user; });
                for (const auto& other : users_) { // a later one of the same name, if any
                    if (other->name() == name) {
                        byName_.emplace(name, other.get());
                        break;
                    }
                }
            }
            return true;
        default:
            return false;
        }
    }

private:
    // Looked up for every photo record: a journal may hold as many as the store.
    User::Impl* find(std::string_view name) const
    {
        const auto found = byName_.find(std::string(name));
        return found == byName_.end() ? nullptr : found->second;
    }

    // The photos of a user by id, the record's own id viewed.
    std::unordered_map<std::string_view, Photo::Impl*>& photosOf(User::Impl* user)
    {
        auto [known, made] = ids_.try_emplace(user);
        if (made) {
            for (const auto& photo : RecordBuilder::photoRecords(*user))
                known->second.emplace(photo->desc().id(), photo.get());
        }
        return known->second;
    }

    // An addition of a kind this reader does not know is passed over, as readers of before do.
    bool addition(std::string_view text)
    {
        if (text.empty() || text[0] != PictureLength)
            return true;
        std::vector<std::string_view> parts;
        for (std::string_view rest = text.substr(1); !rest.empty();) {
            if (rest.size() < 4 || rest.size() - 4 < getNumber(rest))
                return false;
            const std::uint32_t size = getNumber(rest);
            parts.push_back(rest.substr(4, size));
            rest.remove_prefix(4 + size);
        }
        std::uint64_t length = 0;
        if (parts.size() != 3 || parts[2].empty() || parts[2].size() > 19 ||
            !std::all_of(parts[2].begin(), parts[2].end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        for (const char c : parts[2])
            length = length * 10 + static_cast<std::uint64_t>(c - '0');
        User::Impl* user = find(parts[0]);
        if (!user)
            return true; // removed meanwhile
        auto& photos = photosOf(user);
        if (const auto found = photos.find(parts[1]); found != photos.end())
            found->second->setLength(length);
        return true;
    }

    bool addPhoto(const std::vector<std::string_view>& fields)
    {
        User::Impl* user = find(fields[0]);
        if (!user)
            return true; // removed meanwhile
        auto& known = photosOf(user);
        if (known.contains(fields[1]))
            return true;
        site::PhotoDesc d;
        for (std::size_t n = 0; n < site::photoDescTexts.size(); ++n)
            d.*site::photoDescTexts[n] = std::string(fields[n + 1]);
        auto photo = std::make_shared<Photo::Impl>(d, nullptr, std::string(fields[10]), std::string(fields[11]));
        photo->setDownloaded(true);
        known.emplace(photo->desc().id(), photo.get()); // a view of the record's own id, kept as long
        RecordBuilder::photoRecords(*user).push_back(std::move(photo));
        return true;
    }

    std::vector<std::shared_ptr<User::Impl>>& users_;
    std::unordered_map<std::string, User::Impl*> byName_;
    std::unordered_map<const User::Impl*, std::unordered_map<std::string_view, Photo::Impl*>> ids_;
};

} // namespace

std::vector<StoreWritten::UserWritten> describeUsers(const std::vector<std::shared_ptr<User::Impl>>& users)
{
    std::vector<StoreWritten::UserWritten> now;
    now.reserve(users.size());
    for (const auto& user : users) {
        const auto tail = user->tailFrom(SIZE_MAX);
        now.push_back({user, tail.count, tail.newestComplete, tail.lengths.size()});
    }
    return now;
}

std::string journalChanges(const std::vector<std::shared_ptr<User::Impl>>& users, const StoreWritten& written,
                           std::vector<StoreWritten::UserWritten>& now)
{
    std::string out;
    RecordWriter writer(out);
    std::unordered_map<const User::Impl*, const StoreWritten::UserWritten*> before;
    for (const auto& user : written.users)
        before.emplace(user.record.get(), &user);
    std::unordered_set<const User::Impl*> present;
    for (const auto& user : users)
        present.insert(user.get());
    // Removals first: a user followed again after an unfollow is a new record of the same name.
    for (const auto& user : written.users) {
        if (!present.contains(user.record.get())) {
            writer.begin(RemoveUser);
            writer.field(user.record->name());
            writer.end();
        }
    }
    now.clear();
    now.reserve(users.size());
    for (const auto& user : users) {
        const auto found = before.find(user.get());
        const StoreWritten::UserWritten* was = found == before.end() ? nullptr : found->second;
        if (!was) {
            writer.begin(AddUser);
            writer.field(user->name());
            writer.field(user->listAddress());
            writer.end();
        }
        const auto tail = user->tailFrom(was ? was->photos : 0);
        for (const auto& photo : tail.photos)
            writePhoto(writer, user->name(), *photo);
        // After the photos: a length names a photo recorded before it.
        for (const auto& photo : tail.lengths)
            writeLength(writer, user->name(), *photo);
        if (tail.newestComplete != (was ? was->newestComplete : std::string())) {
            writer.begin(Mark);
            writer.field(user->name());
            writer.field(tail.newestComplete);
            writer.end();
        }
        now.push_back({user, tail.count, tail.newestComplete, tail.lengths.size()});
    }
    return out;
}

bool appendJournal(const std::filesystem::path& path, std::uint64_t offset, std::string_view records,
                   const StoreIdentity& store, std::uint64_t& size)
{
    const bool fresh = offset == 0;
    // A fresh journal is a new file: whatever has the name (a link to some other file of
    // the user's, say) goes, and is never written through.
    if (fresh && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | (fresh ? O_CREAT | O_EXCL : 0), 0666);
    if (fd < 0)
        return false;
    std::string first;
    if (fresh) {
        first = headerFor(store);
        first.append(records);
        records = first;
    }
    // What lies beyond the sound part (a record cut short) goes, so nothing follows
    // the records written now.
    bool ok = ::ftruncate(fd, static_cast<off_t>(offset)) == 0 &&
              ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0 && writeAll(fd, records) && ::fdatasync(fd) == 0;
    const int error = ok ? 0 : errno;
    ::close(fd);
    if (!ok) {
        errno = error;
        return false;
    }
    if (fresh)
        syncFolder(path.parent_path());
    size = offset + records.size();
    return true;
}

StoreIdentity storeIdentity(std::string_view text)
{
    return {text.size(), fingerprintOf(text)};
}

JournalReplay replayJournal(std::string_view text, const StoreIdentity& store,
                            std::vector<std::shared_ptr<User::Impl>>& users, std::uint64_t applied)
{
    std::size_t headerSize = 0;
    std::optional<StoreIdentity> named;
    if (text.substr(0, firstHeader.size()) == firstHeader) {
        headerSize = firstHeader.size();
    } else if (const auto header = readHeader(text)) {
        named = header->first;
        headerSize = header->second;
    } else {
        return {};
    }
    const bool fits = !named || *named == store;
    std::string_view rest = text.substr(headerSize);
    // What a snapshot already holds: the records from there on are new to it.
    if (fits && applied > headerSize && applied <= text.size())
        rest = text.substr(applied);
    Replay replay(users);
    char op = 0;
    std::vector<std::string_view> fields;
    for (;;) {
        std::string_view next = rest;
        if (!readRecord(next, op, fields))
            break;
        if (op == Merged) {
            // A kill between the new store file and the journal's removal: all of it is there.
            if (fields.size() == 1 && readIdentity(fields[0]) == store)
                return {}; // nothing of it is left to replay
            break;
        }
        // A record that does not apply is damage too: the sound part ends before it.
        if (fits && !replay.apply(op, fields))
            break;
        rest = next;
    }
    if (!fits)
        return {0, true};
    return {text.size() - rest.size(), false};
}

std::string mergedRecord(const StoreIdentity& store)
{
    std::string out;
    RecordWriter writer(out);
    writer.begin(Merged);
    writer.field(identityText(store));
    writer.end();
    return out;
}

} // namespace brevane::store
