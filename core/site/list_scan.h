#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Linear scans that give exactly the captures of the list page patterns, which the
// regex engine runs in time quadratic in the page where they do not match (a photo
// element followed by a million "<a " takes seconds). Every step of each pattern is
// "the first X from here" or is decided by one, and those positions only grow from
// one start to the next, so each piece of the page is looked at a bounded number of
// times.
namespace brevane::site::list_scan {

// class[^=]*=[^"]*"photo"[^>]*>.*?<a.*?href[^=]*=[^"]*"([^"]*)"
// searched from the start and then from the end of each match: calls visit with each
// capture in page order until visit returns false.
void eachPhotoLink(const std::string& page, const std::function<bool(std::string_view link)>& visit);

// class[^=]*=[^"]*"username"[^>]*>([^<]+)<
std::string userName(const std::string& page);

// <a[^>]*href="([^"]*?)"[^>]*rel="next"[^>]*?>
std::string nextLink(const std::string& page);

} // namespace brevane::site::list_scan
