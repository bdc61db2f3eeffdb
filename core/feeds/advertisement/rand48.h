#pragma once

#include <cstdint>

namespace brevane::feeds::advertisement::detail {

// The 48-bit linear congruential generator of the POSIX rand48 family, kept per context so
// that each context's sequence depends only on its own seed and its own draws.
class Rand48 {
public:
    // Seeds as srand48 does: the seed in the upper 32 bits, 0x330E below.
    explicit Rand48(std::int64_t seed = 0) { this->seed(seed); }

    void seed(std::int64_t seed) { state_ = ((static_cast<std::uint64_t>(seed) << 16) | 0x330E) & mask; }

    // Advances once and returns a value in [0, 1) from the upper 31 bits of the state.
    double nextUnit()
    {
        state_ = (multiplier * state_ + increment) & mask;
        return static_cast<double>(state_ >> 17) / 2147483648.0;
    }

    std::uint64_t state() const { return state_; }

private:
    static constexpr std::uint64_t multiplier = 0x5DEECE66DULL;
    static constexpr std::uint64_t increment = 11;
    static constexpr std::uint64_t mask = (std::uint64_t{1} << 48) - 1;
    std::uint64_t state_ = 0;
};

} // namespace brevane::feeds::advertisement::detail
