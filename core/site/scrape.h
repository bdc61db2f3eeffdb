#pragma once

#include "core/site/photo_desc.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace brevane::site {

// Caps on what a page can put into a record.
constexpr std::size_t kMaxCaptionBytes = 16 * 1024;
constexpr std::size_t kMaxAddressBytes = 8 * 1024;
// A photo id names the photo's files: 1 to kMaxIdBytes characters.
constexpr std::size_t kMaxIdBytes = 64;

// Why a photo of this id cannot be recorded, in a few words; empty when it can.
std::string photoIdProblem(const std::string& id);

// The links (capture 1) of a list page's photo elements, in page order, as found.
std::vector<std::string> photoLinks(const std::string& page);

// Calls visit with the address of each photo page a list page links to, in page
// order, until visit returns false. Links that are not paths on the viewer site, or
// are longer than kMaxAddressBytes, are passed over.
void walkPhotoLinks(const std::string& page, const std::function<bool(const std::string& address)>& visit);

// The description of a photo page; fields the page lacks are empty. The caption is
// cut to kMaxCaptionBytes before a character the cap would split. An address longer
// than kMaxAddressBytes is left empty; when the small or the large picture link is
// that long, both are, so that the load skips the photo as one without a Large link
// and fetches no thumbnail for it.
PhotoDesc parsePhotoPage(const std::string& page);

// The caption from a title text: the middle one of exactly three "|" pieces, trimmed.
std::string captionFromTitle(const std::string& title);

// The text of a page's "username" element as found: a name unfit for a folder is
// not refused here, so that a caller can tell it from no name.
std::string userNameAsFound(const std::string& page);

// The user named by a page's "username" element; empty when there is none or when
// it is not a safe user name.
std::string userNameFromPage(const std::string& page);

// The link to the next list page; empty when there is none, when it is not a path
// on the viewer site or when it is longer than kMaxAddressBytes.
std::string nextPageLink(const std::string& page);

} // namespace brevane::site
