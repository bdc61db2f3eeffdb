#pragma once

#include "core/http/result.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brevane::appnotification {

// One message of the feed: the common one, or an update offer for one platform.
struct item {
    std::string id;
    std::string date; // kept, never interpreted
    std::string time; // kept, never interpreted
    std::string message;
    std::string version; // update offers only
    std::string url;
};

// The parsed feed; immutable, shared between the worker and the GUI thread.
class notification {
public:
    notification(std::string id, item common, std::vector<std::pair<std::string, item>> updates);

    const std::string& id() const;
    const item& common() const;
    // The first update entry named exactly `name`; false, with `result` emptied, when none.
    bool find_update(const std::string& name, item& result) const;
    // The entry at `index` with its name; false when `index` is out of range.
    bool update_at(std::size_t index, std::string& name, item& result) const;
    std::size_t update_count() const;

private:
    struct impl;
    std::shared_ptr<const impl> impl_;
};

// Parses a feed body. A document whose root is not "notification" gives an empty feed.
// A body over the feed cap, one that is not XML or one the XML reader must not see
// (feedlimits::read_feed) is the failure.
http::Result<std::shared_ptr<notification>> parse_notification(const std::string& body);

} // namespace brevane::appnotification
