#include "core/site/photo_desc.h"

#include <string_view>

namespace brevane::site {

namespace {

// The first piece of a well-formed id, or nothing when the id does not split
// into exactly two pieces at its underscores.
bool firstPiece(std::string_view id, std::string_view& piece)
{
    const auto at = id.find('_');
    if (at == std::string_view::npos || id.find('_', at + 1) != std::string_view::npos)
        return false;
    piece = id.substr(0, at);
    return true;
}

} // namespace

bool newerThan(const PhotoDesc& a, const PhotoDesc& b)
{
    return newerId(a.id, b.id);
}

bool newerId(std::string_view a, std::string_view b)
{
    std::string_view pa, pb;
    const bool wellA = firstPiece(a, pa);
    const bool wellB = firstPiece(b, pb);
    if (!wellA || !wellB)
        return !wellA && wellB;
    if (pa.size() != pb.size())
        return pa.size() > pb.size();
    return pa > pb;
}

} // namespace brevane::site
