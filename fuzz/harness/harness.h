#pragma once

#include <cstddef>
#include <cstdint>

// One function per kind of outside input the program reads. Each takes any bytes,
// must neither crash nor hang on them, and aborts when a result breaks a promise of
// the code under test (a name that escapes the folder, a store that cannot be read
// back, ...). The libFuzzer entries and the regression tests both call these.
namespace brevane::fuzz {

void scrapePage(const std::uint8_t* data, std::size_t size);
void readStore(const std::uint8_t* data, std::size_t size);
void readNotificationFeed(const std::uint8_t* data, std::size_t size);
void readAdvertisementFeed(const std::uint8_t* data, std::size_t size);
void readHttpResponse(const std::uint8_t* data, std::size_t size);

} // namespace brevane::fuzz
