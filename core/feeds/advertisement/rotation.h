#pragma once

#include "core/feeds/advertisement/rand48.h"

#include <memory>
#include <string>
#include <vector>

namespace brevane::advertisement::details {

// One advertisement entry of the feed.
struct rotation {
    std::string id;
    std::string url;
    std::string text; // UTF-8 bytes as they stand in the feed
    std::string image_url;
    int rate = 0;
};

// A group of entries among which one is chosen by weight. An empty id answers any request.
struct context {
    std::string id;
    std::vector<std::shared_ptr<rotation>> entries;
    rand48 generator;
};

} // namespace brevane::advertisement::details
