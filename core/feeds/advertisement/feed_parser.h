#pragma once

#include "core/feeds/advertisement/feed_filter.h"
#include "core/feeds/advertisement/provider.h"

#include <cstdint>
#include <memory>
#include <string>

namespace brevane::advertisement {

// Builds the provider from a feed body: the contexts of every product and group that pass
// `filter`, each with a generator seeded with `seed`. Throws on a body that is not XML
// and on one the XML reader must not see (feedlimits::feed_admissible).
std::shared_ptr<provider> parse_feed(const std::string& body, const feed_filter& filter, std::int64_t seed);

} // namespace brevane::advertisement
