/*
 * Decides whether a failed open is worth asking again, and how long to wait, from the Retry-After
 * text.
 */
#include "core/http/retry_after.h"

#include "core/http/errors.h"

namespace brevane::http {

namespace {
constexpr std::chrono::seconds kDefaultDelay{5};
constexpr std::chrono::seconds kLongestDelay{60};
} // namespace

bool isRetryStatus(const boost::system::error_code& error)
{
    return error.category() == statusCategory() && (error.value() == 429 || error.value() == 503);
}

std::chrono::seconds retryDelay(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // Blank text, like any character that is not a digit, gives the 5-second default.
    if (text.empty())
        return kDefaultDelay;
    long long seconds = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return kDefaultDelay;
        // Clamping at each digit keeps long digit runs from overflowing: "120" goes 1, 12, then
        // 60.
        seconds = std::min<long long>(seconds * 10 + (c - '0'), kLongestDelay.count());
    }
    return std::chrono::seconds(seconds);
}

} // namespace brevane::http
