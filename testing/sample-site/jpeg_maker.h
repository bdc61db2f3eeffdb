#pragma once

#include <cstdint>
#include <string>

namespace sample_site {

// A photo of a scene drawn from `seed` (scene.h), encoded with libjpeg. The same
// arguments always give the same bytes. With a `targetBytes`, the quality is lowered as
// far as needed and the file padded with comment segments to exactly that size; a size
// smaller than the scene's smallest encoding gives that encoding, unpadded. The
// `comment` names the picture in a comment segment.
std::string makeJpeg(int width, int height, std::uint64_t seed, std::size_t targetBytes, const std::string& comment,
                     std::uint64_t style = 0);

} // namespace sample_site
