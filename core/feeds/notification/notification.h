#pragma once

#include "core/http/result.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brevane::feeds::notification {

// One message of the feed: the common one, or an update offer for one platform.
struct Item {
    std::string id;
    std::string date; // kept, never interpreted
    std::string time; // kept, never interpreted
    std::string message;
    std::string version; // update offers only
    std::string url;
};

// The parsed feed; immutable, shared between the worker and the GUI thread.
class Notification {
public:
    Notification(std::string id, Item common, std::vector<std::pair<std::string, Item>> updates);

    const std::string& id() const;
    const Item& common() const;
    // The first update entry named exactly `name`; false, with `result` emptied, when none.
    bool findUpdate(const std::string& name, Item& result) const;
    // The entry at `index` with its name; false when `index` is out of range.
    bool updateAt(std::size_t index, std::string& name, Item& result) const;
    std::size_t updateCount() const;

private:
    struct Impl;
    std::shared_ptr<const Impl> impl_;
};

// Parses a feed body. A document whose root is not "notification" gives an empty feed.
// A body over the feed cap, one that is not XML or one the XML reader must not see
// (limits::readFeed) is the failure.
http::Result<std::shared_ptr<Notification>> parseNotification(const std::string& body);

} // namespace brevane::feeds::notification
