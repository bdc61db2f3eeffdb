#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brevane::store {

// Numbers in the store's binary files (journal, snapshot) are little-endian, whatever the
// machine: `bytes` of them, lowest first.
inline void writeLittleEndian(char* at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

inline void appendLittleEndian(std::string& out, std::uint64_t value, int bytes)
{
    out.resize(out.size() + static_cast<std::size_t>(bytes));
    writeLittleEndian(out.data() + out.size() - static_cast<std::size_t>(bytes), value, bytes);
}

// The caller checks that `bytes` of them are there.
inline std::uint64_t readLittleEndian(std::string_view in, std::size_t at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]))
                 << (8 * i);
    return value;
}

} // namespace brevane::store
