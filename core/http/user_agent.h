#pragma once

#include <string>

namespace brevane::http {

// Sent with page requests, banner pictures and analytics hits. A character array, so it
// is never destroyed while a detached thread may still send it at process exit.
inline constexpr char userAgent[] = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0)";

// Sent with the maker's feeds: "brevane(Linux)".
std::string feedUserAgent();

} // namespace brevane::http
