#include "fuzz/harness/harness.h"
#include "fuzz/harness/require.h"

#include "core/feeds/advertisement/feed_parser.h"
#include "core/feeds/notification/notification.h"
#include "core/feeds/limits/feed_limits.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace brevane::fuzz {

namespace {

// What the pre-check admits, the XML reader nests no deeper than the limit (a deeper feed
// it let through would crash the reader long before the depth is measured here).
void checkAdmission(const std::string& body)
{
    if (!feeds::limits::feedAdmissible(body))
        return;
    require(body.size() <= feeds::limits::kFeedLimit, "a feed over the size cap was admitted");
    boost::property_tree::ptree tree;
    try {
        std::istringstream stream(body);
        boost::property_tree::read_xml(stream, tree);
    } catch (const boost::property_tree::ptree_error&) {
        return;
    }
    std::vector<std::pair<const boost::property_tree::ptree*, int>> open{{&tree, 0}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        require(depth <= feeds::limits::kFeedDepthLimit, "a feed nested deeper than the limit was admitted");
        for (const auto& [key, child] : *node)
            if (key.empty() || key.front() != '<') // not attributes, comments or text
                open.emplace_back(&child, depth + 1);
    }
}

} // namespace

void readNotificationFeed(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    checkAdmission(body);
    const auto parsed = feeds::notification::parseNotification(body);
    if (!parsed)
        return; // not XML, or refused before the reader saw it
    const auto& feed = *parsed;
    require(feed != nullptr, "a parsed feed without a result");
    feeds::notification::Item found;
    for (std::size_t i = 0; i < feed->updateCount(); ++i) {
        std::string name;
        feeds::notification::Item entry;
        require(feed->updateAt(i, name, entry), "an update entry within the count is missing");
        require(feed->findUpdate(name, found), "an update entry cannot be found by its name");
    }
}

void readAdvertisementFeed(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    checkAdmission(body);
    // An odd length filters as this program does; an even one only by version, so that
    // more of the feed reaches the contexts.
    feeds::advertisement::FeedFilter filter{"", "", "1.0.1.50", "", ""};
    if (size % 2 == 1)
        filter = {"glimmet", "linux-64", "1.0.1.50", "US", "en"};
    const auto parsed = feeds::advertisement::parseFeed(body, filter, static_cast<std::int64_t>(size));
    if (!parsed)
        return;
    const auto& provider = *parsed;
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
                    weighted =
                        weighted || (entry->rate > 0 && entry->id == chosen->id() && entry->url == chosen->url());
                break;
            }
            require(weighted, "a pick handed out an entry of weight 0 or of another context");
            (void)chosen->displayText();
        }
    }
    (void)provider->pick("");
}

} // namespace brevane::fuzz
