#include "core/feeds/advertisement/feed_parser.h"

#include "core/feeds/limits/feed_limits.h"

#include <boost/property_tree/ptree.hpp>

#include <charconv>

namespace brevane::advertisement {

namespace {

using boost::property_tree::ptree;

const char attributes_key[] = "<xmlattr>";

// The element's attribute, empty when absent.
std::string attribute(const ptree& element, const std::string& name)
{
    const auto attrs = element.get_child_optional(attributes_key);
    return attrs ? attrs->get<std::string>(ptree::path_type(name, '\0'), std::string()) : std::string();
}

// Child elements in document order; a comment counts as an element without content.
template <class Visit> void for_each_element(const ptree& parent, Visit visit)
{
    for (const auto& [name, child] : parent)
        if (name != attributes_key)
            visit(child);
}

// A whole decimal integer, else 0; a negative weight counts as 0 too.
int read_rate(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return 0;
    return value;
}

std::string value(const ptree& element, const char* name)
{
    return element.get<std::string>(ptree::path_type(name, '\0'), std::string());
}

std::shared_ptr<details::context> make_context(const ptree& element, std::int64_t seed)
{
    auto context = std::make_shared<details::context>();
    context->id = attribute(element, "id");
    context->generator.seed(seed);
    for_each_element(element, [&](const ptree& item) {
        auto entry = std::make_shared<details::rotation>();
        entry->id = attribute(item, "id");
        entry->rate = read_rate(attribute(item, "rate"));
        entry->url = value(item, "url");
        entry->text = value(item, "text");
        entry->image_url = value(item, "imageurl");
        context->entries.push_back(std::move(entry));
    });
    return context;
}

bool group_accepted(const ptree& group, const feed_filter& filter)
{
    return list_admits(attribute(group, "region"), filter.country) &&
           list_admits(attribute(group, "locale"), filter.language);
}

bool product_accepted(const ptree& product, const feed_filter& filter)
{
    return value_matches(attribute(product, "id"), filter.product) &&
           value_matches(attribute(product, "os"), filter.platform) &&
           version_in_range(attribute(product, "min-version"), attribute(product, "max-version"), filter.version);
}

} // namespace

http::Result<std::shared_ptr<provider>> parse_feed(const std::string& body, const feed_filter& filter,
                                                   std::int64_t seed)
{
    const auto tree = feedlimits::read_feed(body);
    if (!tree)
        return tree.failure();

    std::vector<std::shared_ptr<details::context>> contexts;
    for_each_element(*tree, [&](const ptree& document) {
        for_each_element(document, [&](const ptree& group) {
            if (!group_accepted(group, filter))
                return;
            for_each_element(group, [&](const ptree& product) {
                if (!product_accepted(product, filter))
                    return;
                for_each_element(product,
                                 [&](const ptree& context) { contexts.push_back(make_context(context, seed)); });
            });
        });
    });
    return std::make_shared<provider>(std::move(contexts));
}

} // namespace brevane::advertisement
