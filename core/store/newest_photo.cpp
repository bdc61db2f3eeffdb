/*
 * Finds in one pass the newest id holding exactly one underscore, compared by site::newerId, and
 * copies it only after the pass.
 */
#include "core/store/newest_photo.h"

#include <algorithm>
#include <optional>

namespace brevane::store {

bool isWellFormedId(std::string_view id)
{
    return std::count(id.begin(), id.end(), '_') == 1;
}

std::string newestWellFormedId(const std::vector<std::shared_ptr<Photo::Impl>>& photos)
{
    std::optional<std::string_view> newest;
    for (const auto& photo : photos) {
        const std::string_view id = photo->desc().id();
        // The first well-formed id is kept outright; malformed ones never reach newerId.
        if (isWellFormedId(id) && (!newest || site::newerId(id, *newest)))
            newest = id;
    }
    return newest ? std::string(*newest) : std::string();
}

} // namespace brevane::store
