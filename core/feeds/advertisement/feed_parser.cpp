/*
 * Turns a feed body into a Provider. The tree from limits::readFeed is walked four levels deep:
 * documents, groups, products, contexts. Only groups whose region and locale lists admit the
 * filter's country and language, and products whose id, os and version range match, contribute.
 * Each context under them becomes a Context whose entries are its child elements, in document
 * order.
 */
#include "core/feeds/advertisement/feed_parser.h"

#include "core/feeds/limits/feed_limits.h"

#include <boost/property_tree/ptree.hpp>

#include <charconv>

namespace brevane::feeds::advertisement {

namespace {

using boost::property_tree::ptree;

const char attributesKey[] = "<xmlattr>";

// The element's attribute, empty when absent.
std::string attribute(const ptree& element, const std::string& name)
{
    const auto attrs = element.get_child_optional(attributesKey);
    // '\0' as the path separator makes a name containing '.' one key rather than a nested path.
    return attrs ? attrs->get<std::string>(ptree::path_type(name, '\0'), std::string()) : std::string();
}

// Child elements in document order; a comment counts as an element without content.
template <class Visit> void forEachElement(const ptree& parent, Visit visit)
{
    // Boost keeps an element's attributes as a child named "<xmlattr>", so that child is skipped.
    for (const auto& [name, child] : parent)
        if (name != attributesKey)
            visit(child);
}

// A whole decimal integer, else 0; a negative weight counts as 0 too.
int readRate(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "10" gives 10, while "10%", "", "-3" and a value beyond
    // int give 0.
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return 0;
    return value;
}

std::string value(const ptree& element, const char* name)
{
    // The text of the named child element, empty when there is none.
    return element.get<std::string>(ptree::path_type(name, '\0'), std::string());
}

std::shared_ptr<detail::Context> makeContext(const ptree& element, std::int64_t seed)
{
    auto context = std::make_shared<detail::Context>();
    context->id = attribute(element, "id");
    // Every context of one load starts from the same seed; each then advances only with its own
    // picks.
    context->generator.seed(seed);
    forEachElement(element, [&](const ptree& item) {
        auto entry = std::make_shared<detail::Rotation>();
        entry->id = attribute(item, "id");
        entry->rate = readRate(attribute(item, "rate"));
        entry->url = value(item, "url");
        entry->text = value(item, "text");
        entry->imageUrl = value(item, "imageurl");
        context->entries.push_back(std::move(entry));
    });
    return context;
}

bool groupAccepted(const ptree& group, const FeedFilter& filter)
{
    return listAdmits(attribute(group, "region"), filter.country) &&
           listAdmits(attribute(group, "locale"), filter.language);
}

bool productAccepted(const ptree& product, const FeedFilter& filter)
{
    return valueMatches(attribute(product, "id"), filter.product) &&
           valueMatches(attribute(product, "os"), filter.platform) &&
           versionInRange(attribute(product, "min-version"), attribute(product, "max-version"), filter.version);
}

} // namespace

http::Result<std::shared_ptr<Provider>> parseFeed(const std::string& body, const FeedFilter& filter, std::int64_t seed)
{
    const auto tree = limits::readFeed(body);
    if (!tree)
        return tree.failure();

    std::vector<std::shared_ptr<detail::Context>> contexts;
    // The tree's top-level children are the documents, and each level below is walked the same
    // way.
    forEachElement(*tree, [&](const ptree& document) {
        forEachElement(document, [&](const ptree& group) {
            if (!groupAccepted(group, filter))
                return;
            forEachElement(group, [&](const ptree& product) {
                if (!productAccepted(product, filter))
                    return;
                forEachElement(product, [&](const ptree& context) { contexts.push_back(makeContext(context, seed)); });
            });
        });
    });
    // A feed where nothing passes still gives a Provider, one with no contexts, whose pick returns
    // null.
    return std::make_shared<Provider>(std::move(contexts));
}

} // namespace brevane::feeds::advertisement
