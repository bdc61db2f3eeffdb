#include "fuzz/harness/harness.h"
#include "fuzz/harness/require.h"

#include "advertisement/feed_parser.h"
#include "appnotification/notification.h"

#include <boost/property_tree/ptree.hpp>

#include <string>

namespace brevane::fuzz {

void readNotificationFeed(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<appnotification::notification> feed;
    try {
        feed = appnotification::parse_notification(body);
    } catch (const boost::property_tree::ptree_error&) {
        return; // not XML: the check reports a failure
    }
    require(feed != nullptr, "a parsed feed without a result");
    appnotification::item found;
    for (std::size_t i = 0; i < feed->update_count(); ++i) {
        std::string name;
        appnotification::item entry;
        require(feed->update_at(i, name, entry), "an update entry within the count is missing");
        require(feed->find_update(name, found), "an update entry cannot be found by its name");
    }
}

void readAdvertisementFeed(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    // An odd length filters as this program does; an even one only by version, so that
    // more of the feed reaches the contexts.
    advertisement::feed_filter filter{"", "", "1.0.1.50", "", ""};
    if (size % 2 == 1)
        filter = {"glimmet", "linux-64", "1.0.1.50", "US", "en"};
    std::shared_ptr<advertisement::provider> provider;
    try {
        provider = advertisement::parse_feed(body, filter, static_cast<std::int64_t>(size));
    } catch (const boost::property_tree::ptree_error&) {
        return;
    }
    require(provider != nullptr, "a parsed feed without a provider");
    const auto contexts = provider->contexts();
    for (const auto& context : contexts) {
        for (int round = 0; round < 4; ++round) {
            const auto chosen = provider->pick(context->id);
            if (!chosen)
                continue;
            // The entry handed out must be a weighted one of the context that answered.
            bool weighted = false;
            for (const auto& c : contexts) {
                if (!c->id.empty() && c->id != context->id)
                    continue;
                for (const auto& entry : c->entries)
                    weighted = weighted || (entry->rate > 0 && entry->id == chosen->id() && entry->url == chosen->url());
                break;
            }
            require(weighted, "a pick handed out an entry of weight 0 or of another context");
            (void)chosen->wtext();
        }
    }
    (void)provider->pick("");
}

} // namespace brevane::fuzz
