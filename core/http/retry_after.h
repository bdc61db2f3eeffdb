#pragma once

#include <boost/system/error_code.hpp>

#include <chrono>
#include <string_view>

namespace brevane::http {

// A site that answers 429 or 503 is asked again at most this many times.
inline constexpr int kMaxRetries = 3;

// Whether an open failed with a status worth asking again for (429, 503).
bool isRetryStatus(const boost::system::error_code& error);

// The wait its Retry-After asks for: whole seconds, at most 60; 5 when the header is
// missing or not a number of seconds (a date is not followed).
std::chrono::seconds retryDelay(std::string_view retryAfter);

} // namespace brevane::http
