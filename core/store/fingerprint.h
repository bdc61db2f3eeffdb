#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brevane::store {

// A fast 64-bit fingerprint of bytes given in any number of pieces: it tells one store
// file (or snapshot) from another and finds damage, it guards against no one. The same
// bytes give the same value however they are split, so a large file can be taken in
// blocks instead of whole.
class Fingerprint {
public:
    void add(std::string_view bytes);
    // Of everything added so far; 0 when nothing was.
    std::uint64_t value() const;
    std::uint64_t size() const { return size_; }

private:
    static constexpr std::size_t blockSize = 32;
    void addBlock(const char* block);

    // FNV-1a over 8-byte words in four lanes that do not wait for each other.
    std::uint64_t lanes_[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9ce484222325cbf2ull,
                               0x2325cbf29ce48422ull};
    char pending_[blockSize] = {};
    std::size_t pendingSize_ = 0;
    std::uint64_t size_ = 0;
};

std::uint64_t fingerprintOf(std::string_view bytes);

} // namespace brevane::store
