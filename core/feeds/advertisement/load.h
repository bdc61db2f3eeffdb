#pragma once

#include "core/feeds/advertisement/provider.h"

#include <functional>
#include <memory>
#include <string>

namespace brevane::feeds::advertisement {

using LoadHandler = std::function<void(Provider::State, std::shared_ptr<Provider>)>;

// Fetches the feed at `address`, keeps what applies to this product, platform, version,
// country and language, and calls `handler` once: (Ready, provider), or (DownloadError |
// ParseError, null). Blocking; runs on the calling thread.
void load(const std::string& address, const std::string& product, const std::string& platform,
          const std::string& version, const std::string& country, const std::string& language,
          const LoadHandler& handler, const std::string& userAgent);

// Calls handler(BadAddress, null) on the calling thread and returns false when `address`
// cannot be parsed; otherwise runs `load` as a job of the runtime and returns true.
bool loadAsync(const std::string& address, const std::string& product, const std::string& platform,
               const std::string& version, const std::string& country, const std::string& language, LoadHandler handler,
               const std::string& userAgent);

} // namespace brevane::feeds::advertisement
