#pragma once

#include "core/feeds/notification/notification.h"

#include <functional>
#include <memory>
#include <string>

namespace brevane::feeds::notification {

// Called once with (true, feed) or (false, null).
using CheckHandler = std::function<void(bool, std::shared_ptr<Notification>)>;

// Fetches and parses the feed at `url` on the calling thread, calls `handler` with the
// outcome and returns the same success flag.
bool check(const std::string& url, const CheckHandler& handler, const std::string& userAgent);
bool check(const std::string& url, const CheckHandler& handler);

// False, without calling `handler`, when `url` cannot be parsed; otherwise runs `check` as
// a job of the runtime and returns true at once.
bool checkAsync(const std::string& url, CheckHandler handler, const std::string& userAgent);
bool checkAsync(const std::string& url, CheckHandler handler);

} // namespace brevane::feeds::notification
