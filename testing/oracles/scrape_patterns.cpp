/*
 * Each pattern holds the value it extracts in capture group 1, the group findFirst and searchFirst
 * return.
 */
#include "testing/oracles/scrape_patterns.h"

namespace brevane::oracles {

namespace patterns {
const char* const photoLink = R"re(class[^=]*=[^"]*"photo"[^>]*>.*?<a.*?href[^=]*=[^"]*"([^"]*)")re";
const char* const userName = R"re(class[^=]*=[^"]*"username"[^>]*>([^<]+)<)re";
const char* const nextPage = R"re(<a[^>]*href="([^"]*?)"[^>]*rel="next"[^>]*?>)re";
// Captures the trailing run of digits and underscores of the canonical href, so
// href=".../p/123_456" gives "123_456".
const char* const id = R"re(<link .*?rel="canonical".*?href="[^"]*?([\d_]+)")re";
// Captures the word characters after the first @ that follows <title>.
const char* const photoUserName = R"re(<title>.*?@(\w+))re";
const char* const filter = R"re(<span.*?class="filter".*?>.*?(\w+))re";
const char* const webUrl = R"re(<meta.*?property="og:url".*?content="([^"]*?)")re";
const char* const originalUrl = R"re(<a.*?href="([^"]*?)"[^>]*?>Orig<)re";
const char* const smallPicUrl = R"re(<a.*?href="([^"]*?)"[^>]*?>Thumb<)re";
const char* const mediumPicUrl = R"re(<a.*?href="([^"]*?)"[^>]*?>Mid<)re";
const char* const bigPicUrl = R"re(<a.*?href="([^"]*?)"[^>]*?>Large<)re";
// The greedy .* runs to the last </title> in the text.
const char* const title = R"re(<title>(.*)</title>)re";
} // namespace patterns

} // namespace brevane::oracles
