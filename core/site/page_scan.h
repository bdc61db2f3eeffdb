#pragma once

#include <string>

// Linear scans that give exactly the captures of the photo page patterns whose
// lazy ".*?" makes the regex engine quadratic on a page where they do not match
// (several MiB then end in its complexity error). Each one follows the leftmost
// match of its pattern: a match from a later start is also one from the first
// start of the leading literal, so only that start needs looking at.
namespace brevane::site::page_scan {

// <a.*?href="([^"]*?)"[^>]*?>LABEL<
std::string labelledLink(const std::string& page, const std::string& label);
// <link .*?rel="canonical".*?href="[^"]*?([\d_]+)"
std::string canonicalId(const std::string& page);
// <title>.*?@(\w+)
std::string titleUserName(const std::string& page);
// <span.*?class="filter".*?>.*?(\w+)
std::string filterName(const std::string& page);
// <meta.*?property="og:url".*?content="([^"]*?)"
std::string announcedUrl(const std::string& page);
// <title>(.*)</title>
std::string titleText(const std::string& page);

} // namespace brevane::site::page_scan
