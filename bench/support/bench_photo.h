#pragma once

#include "core/site/photo_desc.h"

#include <string>

// Photo `p` of user `u` as a followed user's store holds it: newest first, ids unique
// across users, page links under `pageBase` and picture links under `pictureBase`.
inline brevane::site::PhotoDesc benchPhoto(const std::string& userName, int u, int p, const std::string& pageBase,
                                           const std::string& pictureBase)
{
    brevane::site::PhotoDesc d;
    d.id = std::to_string(1400000000 - p * 977) + "_" + std::to_string(u * 100000 + p);
    d.userName = userName;
    d.filter = "Valencia";
    d.webUrl = pageBase + "/p/" + d.id + "/";
    d.originalUrl = pictureBase + d.id + "_o.jpg";
    d.smallPicUrl = pictureBase + d.id + "_t.jpg";
    d.mediumPicUrl = pictureBase + d.id + "_m.jpg";
    d.bigPicUrl = pictureBase + d.id + "_l.jpg";
    d.title_utf8 = "Sunset over the harbour #travel " + std::to_string(p);
    return d;
}
