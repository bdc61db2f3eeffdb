#include "core/feeds/advertisement/provider.h"

#include <algorithm>
#include <cstdint>

namespace brevane::feeds::advertisement {

std::shared_ptr<Instance> Provider::pick(const std::string& wanted)
{
    const auto found = std::find_if(contexts_.begin(), contexts_.end(),
                                    [&](const auto& c) { return c->id.empty() || c->id == wanted; });
    if (found == contexts_.end())
        return nullptr;
    detail::Context& context = **found;

    std::uint64_t sum = 0; // rates are never negative (the parser clamps them)
    for (const auto& entry : context.entries)
        sum += static_cast<std::uint64_t>(entry->rate);
    if (context.entries.empty() || sum == 0)
        return nullptr;

    std::vector<double> running;
    running.reserve(context.entries.size());
    double total = 0.0;
    for (const auto& entry : context.entries) {
        total += static_cast<double>(entry->rate) / static_cast<double>(sum);
        running.push_back(total);
    }
    const double target = total * context.generator.nextUnit();
    auto index = static_cast<std::size_t>(std::lower_bound(running.begin(), running.end(), target) - running.begin());
    // A draw of exactly 0 (or a rounding at the end) must not land on an entry of weight 0,
    // such as one a comment made.
    while (index < running.size() && context.entries[index]->rate <= 0)
        ++index;
    if (index >= running.size())
        index = static_cast<std::size_t>(
            std::find_if(context.entries.rbegin(), context.entries.rend(), [](const auto& e) { return e->rate > 0; })
                .base() -
            context.entries.begin() - 1);
    return std::make_shared<InstanceImpl>(*context.entries[index]);
}

} // namespace brevane::feeds::advertisement
