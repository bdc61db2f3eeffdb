#pragma once

#include "downloader/instagram/photo_desc.h"

#include <functional>
#include <string>
#include <vector>

namespace brevane::downloader::instagram {

// The patterns applied to the viewer's pages (Perl syntax, "." also matches line breaks).
namespace patterns {
extern const char* const photoLink;
extern const char* const userName;
extern const char* const nextPage;
extern const char* const id;
extern const char* const photoUserName;
extern const char* const filter;
extern const char* const webUrl;
extern const char* const originalUrl;
extern const char* const smallPicUrl;
extern const char* const mediumPicUrl;
extern const char* const bigPicUrl;
extern const char* const title;
} // namespace patterns

// The links (capture 1) of a list page's photo elements, in page order, as found.
std::vector<std::string> photoLinks(const std::string& page);

// Calls visit with the address of each photo page a list page links to, in page
// order, until visit returns false. Links that are not paths on the viewer site are
// passed over.
void walkPhotoLinks(const std::string& page, const std::function<bool(const std::string& address)>& visit);

// The description of a photo page; fields the page lacks are empty.
PhotoDesc parsePhotoPage(const std::string& page);

// The caption from a title text: the middle one of exactly three "|" pieces, trimmed.
std::string captionFromTitle(const std::string& title);

// The user named by a page's "username" element; empty when there is none or when
// it is not a safe user name.
std::string userNameFromPage(const std::string& page);

// The link to the next list page; empty when there is none or when it is not a path
// on the viewer site.
std::string nextPageLink(const std::string& page);

} // namespace brevane::downloader::instagram
