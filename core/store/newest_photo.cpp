#include "core/store/newest_photo.h"

#include <algorithm>

namespace brevane::core {

bool isWellFormedId(const std::string& id)
{
    return std::count(id.begin(), id.end(), '_') == 1;
}

std::string newestWellFormedId(const std::vector<std::shared_ptr<Photo::Impl>>& photos)
{
    const PhotoDesc* newest = nullptr;
    for (const auto& photo : photos) {
        const PhotoDesc& desc = photo->desc;
        if (!isWellFormedId(desc.id))
            continue;
        if (!newest || newerThan(desc, *newest))
            newest = &desc;
    }
    return newest ? newest->id : std::string();
}

} // namespace brevane::core
