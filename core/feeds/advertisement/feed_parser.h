#pragma once

#include "core/feeds/advertisement/feed_filter.h"
#include "core/feeds/advertisement/provider.h"
#include "core/http/result.h"

#include <cstdint>
#include <memory>
#include <string>

namespace brevane::feeds::advertisement {

// Builds the provider from a feed body: the contexts of every product and group that pass
// `filter`, each with a generator seeded with `seed`. A body over the feed cap, one that
// is not XML or one the XML reader must not see (limits::readFeed) is the failure.
http::Result<std::shared_ptr<Provider>> parseFeed(const std::string& body, const FeedFilter& filter, std::int64_t seed);

} // namespace brevane::feeds::advertisement
