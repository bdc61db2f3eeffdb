#pragma once

#include "core/feeds/notification/notification.h"

#include <functional>
#include <memory>
#include <string>

namespace brevane::appnotification {

// Called once with (true, feed) or (false, null).
using check_handler = std::function<void(bool, std::shared_ptr<notification>)>;

// Fetches and parses the feed at `url` on the calling thread, calls `handler` with the
// outcome and returns the same success flag.
bool check(const std::string& url, const check_handler& handler, const std::string& userAgent);
bool check(const std::string& url, const check_handler& handler);

// False, without calling `handler`, when `url` cannot be parsed; otherwise runs `check` as
// a job of the runtime and returns true at once.
bool check_async(const std::string& url, check_handler handler, const std::string& userAgent);
bool check_async(const std::string& url, check_handler handler);

} // namespace brevane::appnotification
