#pragma once

#include "core/feeds/limits/feed_limits.h"
#include "core/http/fetch_page.h"

#include <cstddef>
#include <cstdint>

// One function per kind of outside input the program reads. Each takes any bytes,
// must neither crash nor hang on them, and aborts when a result breaks a promise of
// the code under test (a name that escapes the folder, a store that cannot be read
// back, ...). The libFuzzer entries and the regression tests both call these.
namespace brevane::fuzz {

void scrapePage(const std::uint8_t* data, std::size_t size);
void readStore(const std::uint8_t* data, std::size_t size);
void readSnapshot(const std::uint8_t* data, std::size_t size);
void readNotificationFeed(const std::uint8_t* data, std::size_t size);
void readAdvertisementFeed(const std::uint8_t* data, std::size_t size);
void readHttpResponse(const std::uint8_t* data, std::size_t size);

// The longest input each kind is fuzzed with: a byte past the cap on what the program
// accepts of it, so that both sides of the cap are tried.
inline constexpr std::size_t kPageInputLimit = http::kPageLimit + 1;
inline constexpr std::size_t kFeedInputLimit = feeds::limits::kFeedLimit + 1;
inline constexpr std::size_t kResponseInputLimit = (1u << 20) + 1; // the header block's cap
// A store is our own file, read whole without a cap; the size of a large one will do.
inline constexpr std::size_t kStoreInputLimit = 1u << 20;

} // namespace brevane::fuzz
