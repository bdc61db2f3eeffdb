#include "core/feeds/notification/notification.h"

#include "core/feeds/limits/feed_limits.h"

#include <boost/property_tree/ptree.hpp>

namespace brevane::appnotification {

struct notification::impl {
    std::string id;
    item common;
    std::vector<std::pair<std::string, item>> updates;
};

notification::notification(std::string id, item common, std::vector<std::pair<std::string, item>> updates)
    : impl_(std::make_shared<impl>(impl{std::move(id), std::move(common), std::move(updates)}))
{
}

const std::string& notification::id() const
{
    return impl_->id;
}

const item& notification::common() const
{
    return impl_->common;
}

bool notification::find_update(const std::string& name, item& result) const
{
    for (const auto& [entryName, entry] : impl_->updates) {
        if (entryName == name) {
            result = entry;
            return true;
        }
    }
    result = item();
    return false;
}

bool notification::update_at(std::size_t index, std::string& name, item& result) const
{
    if (index >= impl_->updates.size())
        return false;
    name = impl_->updates[index].first;
    result = impl_->updates[index].second;
    return true;
}

std::size_t notification::update_count() const
{
    return impl_->updates.size();
}

namespace {

using boost::property_tree::ptree;

std::string text(const ptree& element, const char* path, const char* fallback = "")
{
    return element.get<std::string>(path, fallback);
}

item read_update(const ptree& entry)
{
    return item{text(entry, "id"),      text(entry, "date", "00-00-0000"), text(entry, "time", "00:00:00"),
                text(entry, "message"), text(entry, "version", "0.0.0.0"), text(entry, "url")};
}

} // namespace

http::Result<std::shared_ptr<notification>> parse_notification(const std::string& body)
{
    const auto tree = feedlimits::read_feed(body);
    if (!tree)
        return tree.failure();

    const ptree root = tree->get_child("notification", ptree());
    item common{text(root, "id"),      text(root, "date"), text(root, "time"),
                text(root, "message"), std::string(),      text(root, "url")};
    std::vector<std::pair<std::string, item>> updates;
    if (const auto list = root.get_child_optional("update")) {
        for (const auto& [tag, entry] : *list) {
            if (tag == "<xmlattr>" || tag == "<xmlcomment>")
                continue;
            updates.emplace_back(text(entry, "<xmlattr>.name"), read_update(entry));
        }
    }
    const std::string id = common.id;
    return std::make_shared<notification>(id, std::move(common), std::move(updates));
}

} // namespace brevane::appnotification
