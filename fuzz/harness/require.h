#pragma once

#include <cstdio>
#include <cstdlib>

namespace brevane::fuzz {

// A broken promise is a finding: say which, and stop the way a crash would.
inline void require(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

} // namespace brevane::fuzz
