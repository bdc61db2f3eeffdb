/*
 * Hashes bytes in 32-byte blocks spread over four 64-bit lanes, each lane taking one 8-byte word
 * of every block. A tail shorter than a block waits in pending_ until later bytes fill it, or
 * until value() folds it in. value() folds the lanes together and then the tail byte by byte.
 * Because blocks always start at the same offsets, the result does not depend on how the input was
 * split into pieces.
 */
#include "core/store/fingerprint.h"

#include <algorithm>
#include <cstring>

namespace brevane::store {

namespace {
constexpr std::uint64_t prime = 0x100000001b3ull;
}

void Fingerprint::addBlock(const char* block)
{
    for (int lane = 0; lane < 4; ++lane) {
        std::uint64_t word;
        std::memcpy(&word, block + 8 * lane, 8);
        lanes_[lane] = (lanes_[lane] ^ word) * prime;
        // The multiply carries only toward high bits; shifting them back down mixes them into the
        // low bits.
        lanes_[lane] ^= lanes_[lane] >> 29;
    }
}

void Fingerprint::add(std::string_view bytes)
{
    if (bytes.empty())
        return; // its data may be null, which memcpy must not be given
    size_ += bytes.size();
    // A partial block is filled first, keeping block boundaries fixed: pieces of 20 and 20 bytes
    // leave 20 pending, then 12 more complete a block, and 8 remain pending.
    if (pendingSize_ > 0) {
        const std::size_t taken = std::min(blockSize - pendingSize_, bytes.size());
        std::memcpy(pending_ + pendingSize_, bytes.data(), taken);
        pendingSize_ += taken;
        bytes.remove_prefix(taken);
        if (pendingSize_ < blockSize)
            return;
        addBlock(pending_);
        pendingSize_ = 0;
    }
    for (; bytes.size() >= blockSize; bytes.remove_prefix(blockSize))
        addBlock(bytes.data());
    std::memcpy(pending_, bytes.data(), bytes.size());
    pendingSize_ = bytes.size();
}

std::uint64_t Fingerprint::value() const
{
    // Empty input gives 0 rather than the folded starting values.
    if (size_ == 0)
        return 0;
    std::uint64_t hash = lanes_[0];
    for (int lane = 1; lane < 4; ++lane)
        hash = (hash ^ lanes_[lane]) * prime;
    for (std::size_t i = 0; i < pendingSize_; ++i)
        hash = (hash ^ static_cast<unsigned char>(pending_[i])) * prime;
    return hash;
}

std::uint64_t fingerprintOf(std::string_view bytes)
{
    Fingerprint fingerprint;
    fingerprint.add(bytes);
    return fingerprint.value();
}

} // namespace brevane::store
