#pragma once

#include <cstdint>
#include <string>

namespace sample_site {

// Baseline JPEG pictures made of flat 8x8 blocks (only DC coefficients), so any
// decoder reads them and no image library is needed. The same seed always gives
// the same bytes; the file is padded with comment segments up to `targetBytes`.
std::string makeJpeg(int width, int height, std::uint64_t seed, std::size_t targetBytes, const std::string& comment);

} // namespace sample_site
