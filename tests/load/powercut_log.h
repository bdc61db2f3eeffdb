#pragma once

// The log the power-cut recorder writes and the test reads: one record for each change
// made under the watched folder, in the order made. Folders are named relative to the
// watched one ("" is that folder itself).
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace powercut {

enum class Op : char {
    Create = 'C',     // folder/name made as a new empty file `inode`
    MakeFolder = 'D', // folder/name made as a new folder `inode`
    Write = 'W',      // `data` written into file `inode` at offset `number`
    Truncate = 'T',   // file `inode` cut or grown to `number` bytes
    Rename = 'R',     // folder/name moved to toFolder/toName (replacing what was there)
    Link = 'L',       // folder/name also named toFolder/toName
    Unlink = 'U',     // folder/name removed
    SyncFile = 'F',   // fsync or fdatasync of file `inode`: its bytes are on the disk
    SyncFolder = 'S', // fsync of the folder `folder`: its names are on the disk
};

struct Record {
    Op op{};
    std::uint64_t inode = 0;
    std::uint64_t number = 0;
    std::string folder;
    std::string name;
    std::string toFolder;
    std::string toName;
    std::string data;
};

inline void putNumber(std::string& out, std::uint64_t value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

inline std::string encode(const Record& record)
{
    std::string out(1, static_cast<char>(record.op));
    putNumber(out, record.inode);
    putNumber(out, record.number);
    for (const std::string* part : {&record.folder, &record.name, &record.toFolder, &record.toName, &record.data}) {
        putNumber(out, part->size());
        out.append(*part);
    }
    return out;
}

// The next record of `log`, which it consumes; nothing at its end or at damage.
inline std::optional<Record> decode(std::string_view& log)
{
    Record record;
    auto number = [&log](std::uint64_t& value) {
        if (log.size() < sizeof value)
            return false;
        std::memcpy(&value, log.data(), sizeof value);
        log.remove_prefix(sizeof value);
        return true;
    };
    if (log.empty())
        return std::nullopt;
    record.op = static_cast<Op>(log.front());
    log.remove_prefix(1);
    if (!number(record.inode) || !number(record.number))
        return std::nullopt;
    for (std::string* part : {&record.folder, &record.name, &record.toFolder, &record.toName, &record.data}) {
        std::uint64_t size = 0;
        if (!number(size) || size > log.size())
            return std::nullopt;
        part->assign(log.substr(0, size));
        log.remove_prefix(size);
    }
    return record;
}

} // namespace powercut
