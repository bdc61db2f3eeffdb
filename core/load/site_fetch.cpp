#include "core/load/site_fetch.h"

#include "core/site/content_hosts.h"

namespace brevane::load {

http::Result<http::Page> fetchText(const std::string& address, const StopCheck& stopped)
{
    return http::fetchPage(address, {http::kPageLimit, stopped});
}

std::shared_ptr<store::Bytes> fetchBytes(const std::string& address, const StopCheck& stopped)
{
    auto bytes = std::make_shared<store::Bytes>();
    if (!site::isPictureAddressAllowed(address))
        return bytes;
    if (auto fetched = http::fetchPageBytes(address, {http::kThumbnailLimit, stopped, site::pictureAddressRule()}))
        *bytes = std::move(fetched->body);
    return bytes;
}

} // namespace brevane::load
