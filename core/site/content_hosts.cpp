#include "core/site/content_hosts.h"

#include "core/http/url.h"
#include "core/site/names.h"

namespace brevane::site {

http::AddressKind viewerAddressKind()
{
    return http::hostKind(webViewerBase());
}

http::AddressRule pictureAddressRule()
{
    return http::sameKindRule(viewerAddressKind());
}

bool isPictureAddressAllowed(const std::string& address)
{
    const auto url = http::Url::tryParse(address);
    if (!url || (url->scheme != "http" && url->scheme != "https"))
        return false;
    const auto addresses = http::resolveHost(url->host);
    if (addresses.empty())
        return false;
    const auto rule = pictureAddressRule();
    for (const auto& each : addresses)
        if (!rule(each))
            return false;
    return true;
}

} // namespace brevane::site
