#pragma once

#include <array>
#include <string>
#include <string_view>

namespace brevane::site {

// One photo as scraped from its page: the bytes found there, not unescaped.
struct PhotoDesc {
    std::string id; // digits and underscores; key within the user and base of the file names
    std::string userName;
    std::string filter;
    std::string webUrl;
    std::string originalUrl;
    std::string smallPicUrl;
    std::string mediumPicUrl;
    std::string bigPicUrl;
    std::string title_utf8;
};

// The texts of a description in the order the store's records and journal keep them.
inline constexpr std::array<std::string PhotoDesc::*, 9> photoDescTexts = {
    &PhotoDesc::id,           &PhotoDesc::userName,    &PhotoDesc::filter,
    &PhotoDesc::webUrl,       &PhotoDesc::originalUrl, &PhotoDesc::smallPicUrl,
    &PhotoDesc::mediumPicUrl, &PhotoDesc::bigPicUrl,   &PhotoDesc::title_utf8,
};

// True when a is newer than b: ids are "<time>_<n>"; the longer first piece is the
// greater, equal lengths compare byte by byte. Ids without exactly two pieces come
// first. A strict weak order, so it can sort.
bool newerThan(const PhotoDesc& a, const PhotoDesc& b);
// The same order on the ids themselves.
bool newerId(std::string_view a, std::string_view b);

} // namespace brevane::site
