#pragma once

// The feeds both feed readers are held to: nested at and beyond the depth limit, at and over
// the size cap with and without a Content-Length, and a body cut short of its length.
#include "core/feeds/limits/feed_limits.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace feedlimitcases {

inline std::string repeat(const std::string& part, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

struct Case {
    const char* name;
    std::string body;
    long long contentLength; // as in sample_site::Fault
    bool admitted;
};

// `feed(depth, size)` is a feed nested `depth` levels deep in all, padded to `size` bytes;
// `shallow` the least depth it can have; `unclosedHead` what opens a feed that never closes.
inline std::vector<Case> cases(const std::function<std::string(int, std::size_t)>& feed, int shallow,
                               const std::string& unclosedHead)
{
    const std::size_t cap = brevane::feeds::limits::kFeedLimit;
    const std::string small = feed(shallow, 0);
    return {
        {"64 deep", feed(64, 0), -2, true},
        {"65 deep", feed(65, 0), -2, false},
        // Never closed, so that it stays under the size cap: the reader would recurse all the way.
        {"300000 deep", unclosedHead + repeat("<x>", 300'000), -2, false},
        {"at the size cap", feed(shallow, cap), -2, true},
        {"over the size cap", feed(shallow, cap + 1), -2, false},
        {"over the cap, not announced", feed(shallow, cap + 1), -1, false},
        {"cut short of its length", small, static_cast<long long>(small.size()) + 10, false},
    };
}

} // namespace feedlimitcases
