#include "core/site/photo_desc.h"

#include <string_view>

namespace brevane::core {

namespace {

// The first piece of a well-formed id, or nothing when the id does not split
// into exactly two pieces at its underscores.
bool firstPiece(const std::string& id, std::string_view& piece)
{
    const auto at = id.find('_');
    if (at == std::string::npos || id.find('_', at + 1) != std::string::npos)
        return false;
    piece = std::string_view(id).substr(0, at);
    return true;
}

} // namespace

bool newerThan(const PhotoDesc& a, const PhotoDesc& b)
{
    std::string_view pa, pb;
    const bool wellA = firstPiece(a.id, pa);
    const bool wellB = firstPiece(b.id, pb);
    if (!wellA || !wellB)
        return !wellA && wellB;
    if (pa.size() != pb.size())
        return pa.size() > pb.size();
    return pa > pb;
}

} // namespace brevane::core
