#pragma once

#include <cstdint>
#include <vector>

namespace sample_site {

// A landscape drawn from a seed: sky by time of day (day, golden hour, dusk, night), sun
// or moon, clouds, and land (open sea, hills, a coast, a city on the water). `style` is
// the photographer's: the scenes they favour and their colour grading.
//
// The scene is laid out around the frame's centre in units of its short side, so frames
// of other shapes with the same seed show the same place: a square thumbnail is the
// centre of the tall or wide picture. Only arithmetic and square roots are used, so the
// pixels are the same on every machine. Answers width * height RGB triples, rows top down.
std::vector<std::uint8_t> drawScene(int width, int height, std::uint64_t seed, std::uint64_t style);

} // namespace sample_site
