#pragma once

#include <cstdint>

namespace brevane::feedback {

// The classic C library generator (15-bit results) the analytics numbers were drawn from:
// same seed, same sequence, on every platform.
class LegacyRandom {
public:
    explicit LegacyRandom(std::uint32_t seed = 1) : state_(seed) {}

    void seed(std::uint32_t seed) { state_ = seed; }

    // 0 to 32767.
    int next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

    // low + ((r1 * 65536) | r2) mod (high - low + 1), r1 drawn first.
    std::int64_t between(std::int64_t low, std::int64_t high)
    {
        const std::uint32_t r1 = static_cast<std::uint32_t>(next());
        const std::uint32_t r2 = static_cast<std::uint32_t>(next());
        const std::uint32_t wide = (r1 << 16) | r2;
        return low + static_cast<std::int64_t>(wide % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::uint32_t state_;
};

} // namespace brevane::feedback
