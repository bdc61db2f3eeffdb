/*
 * Holds a parsed notification feed behind a shared immutable Impl and builds one from an XML body.
 * parseNotification reads the body through limits::readFeed and takes the common Item from the
 * notification root. It takes one named Item per child of the root's update element and hands both
 * to the constructor; readers then look entries up by name or by index.
 */
#include "core/feeds/notification/notification.h"

#include "core/feeds/limits/feed_limits.h"

#include <boost/property_tree/ptree.hpp>

namespace brevane::feeds::notification {

struct Notification::Impl {
    std::string id;
    Item common;
    std::vector<std::pair<std::string, Item>> updates;
};

Notification::Notification(std::string id, Item common, std::vector<std::pair<std::string, Item>> updates)
    : impl_(std::make_shared<Impl>(Impl{std::move(id), std::move(common), std::move(updates)}))
{
}

const std::string& Notification::id() const
{
    return impl_->id;
}

const Item& Notification::common() const
{
    return impl_->common;
}

// This is a linear scan in stored order, so when names repeat the earliest entry wins.
bool Notification::findUpdate(const std::string& name, Item& result) const
{
    for (const auto& [entryName, entry] : impl_->updates) {
        if (entryName == name) {
            result = entry;
            return true;
        }
    }
    result = Item();
    return false;
}

bool Notification::updateAt(std::size_t index, std::string& name, Item& result) const
{
    // An index equal to the size is already out of range, and name and result are left untouched
    // then.
    if (index >= impl_->updates.size())
        return false;
    name = impl_->updates[index].first;
    result = impl_->updates[index].second;
    return true;
}

std::size_t Notification::updateCount() const
{
    return impl_->updates.size();
}

namespace {

using boost::property_tree::ptree;

std::string text(const ptree& element, const char* path, const char* fallback = "")
{
    return element.get<std::string>(path, fallback);
}

Item readUpdate(const ptree& entry)
{
    // A missing date, time or version gets a placeholder text, while id, message and url default
    // to empty.
    return Item{text(entry, "id"),      text(entry, "date", "00-00-0000"), text(entry, "time", "00:00:00"),
                text(entry, "message"), text(entry, "version", "0.0.0.0"), text(entry, "url")};
}

} // namespace

http::Result<std::shared_ptr<Notification>> parseNotification(const std::string& body)
{
    const auto tree = limits::readFeed(body);
    if (!tree)
        return tree.failure();

    // A missing root gives an empty tree, so every common field comes out empty and no updates are
    // read.
    const ptree root = tree->get_child("notification", ptree());
    Item common{text(root, "id"),      text(root, "date"), text(root, "time"),
                text(root, "message"), std::string(),      text(root, "url")};
    std::vector<std::pair<std::string, Item>> updates;
    if (const auto list = root.get_child_optional("update")) {
        for (const auto& [tag, entry] : *list) {
            // Attributes and comments of the update element are not entries; every other child is
            // one, keyed by its name attribute.
            if (tag == "<xmlattr>" || tag == "<xmlcomment>")
                continue;
            updates.emplace_back(text(entry, "<xmlattr>.name"), readUpdate(entry));
        }
    }
    // id is copied out first because common is moved in the same call, and argument evaluation
    // order is unspecified.
    const std::string id = common.id;
    return std::make_shared<Notification>(id, std::move(common), std::move(updates));
}

} // namespace brevane::feeds::notification
