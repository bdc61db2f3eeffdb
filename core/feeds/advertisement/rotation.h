#pragma once

#include "core/feeds/advertisement/rand48.h"

#include <memory>
#include <string>
#include <vector>

namespace brevane::feeds::advertisement::detail {

// One advertisement entry of the feed.
struct Rotation {
    std::string id;
    std::string url;
    std::string text; // UTF-8 bytes as they stand in the feed
    std::string imageUrl;
    int rate = 0;
};

// A group of entries among which one is chosen by weight. An empty id answers any request.
struct Context {
    std::string id;
    std::vector<std::shared_ptr<Rotation>> entries;
    Rand48 generator;
};

} // namespace brevane::feeds::advertisement::detail
