#pragma once

// Pages of up to 39 pieces drawn at random: the differential tests hold the scanners to the
// patterns on them.
#include <cstddef>
#include <random>
#include <string>
#include <vector>

inline std::string randomPage(std::mt19937& random, const std::vector<std::string>& pieces)
{
    std::string page;
    const std::size_t count = random() % 40;
    for (std::size_t i = 0; i < count; ++i)
        page += pieces[random() % pieces.size()];
    return page;
}
