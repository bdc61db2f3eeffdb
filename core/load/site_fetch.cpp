#include "core/load/site_fetch.h"

#include "core/site/content_hosts.h"

namespace brevane::core {

http::FetchResult fetchText(const std::string& address, std::string& body, const StopCheck& stopped)
{
    std::string headers;
    return http::fetchPage(address, headers, body, {http::kPageLimit, stopped});
}

std::shared_ptr<Bytes> fetchBytes(const std::string& address, const StopCheck& stopped)
{
    auto bytes = std::make_shared<Bytes>();
    std::string headers;
    if (isPictureAddressAllowed(address))
        http::fetchPage(address, headers, *bytes, {http::kThumbnailLimit, stopped, pictureAddressRule()});
    return bytes;
}

} // namespace brevane::core
