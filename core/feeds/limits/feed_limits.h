#pragma once

#include "core/http/request.h"
#include "core/http/result.h"

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace brevane::feeds::limits {

// Most bytes of a feed document and of an advertisement banner.
inline constexpr std::size_t kFeedLimit = 1u << 20;
inline constexpr std::size_t kBannerLimit = 4u << 20;
// Deepest element nesting of a feed handed to the XML reader, which recurses once per level:
// a feed nested far deeper would end the program on its stack.
inline constexpr int kFeedDepthLimit = 64;

// Whether `body` may be given to the XML reader: at most kFeedLimit bytes, elements nested
// at most kFeedDepthLimit deep. One pass over the text that reads tags the way the reader
// does (comments, CDATA, processing instructions and quoted attribute values hide no tags);
// whatever it cannot follow (a tag the reader would reject, an unterminated construct, a
// document type) is refused.
bool feedAdmissible(std::string_view body);

// The feed body as the XML reader reads it, or why not, as an answer's failure: over
// kFeedLimit is TooLarge, anything feedAdmissible refuses or the reader cannot read is
// Unreadable. Never throws.
http::Result<boost::property_tree::ptree> readFeed(const std::string& body);

// A request to our site with the time-outs of a page request and a cap on the body, under
// the address rule of our site: `site` is the address of one of its pages (a feed's, the
// collector's); the request, and every redirect, may connect to public addresses and to
// those of the kind of that page's host when it is loopback or private
// (http::sameKindRule). A banner the feed names is fetched under the feed's rule.
http::Request siteRequest(const std::string& userAgent, std::size_t bodyLimit, const std::string& site);

} // namespace brevane::feeds::limits
