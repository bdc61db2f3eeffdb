#include "core/site/content_hosts.h"

#include "core/http/url.h"
#include "core/site/names.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <optional>
#include <vector>

namespace brevane::core {

namespace {

namespace asio = boost::asio;

// Every address `host` stands for; empty when it does not resolve.
std::vector<asio::ip::address> resolve(const std::string& host)
{
    boost::system::error_code error;
    if (const auto address = asio::ip::make_address(host, error); !error)
        return {address};
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    const auto results = resolver.resolve(host, "", error);
    std::vector<asio::ip::address> addresses;
    if (!error)
        for (const auto& entry : results)
            addresses.push_back(entry.endpoint().address());
    return addresses;
}

} // namespace

http::AddressKind viewerAddressKind()
{
    const auto viewer = http::Url::tryParse(webViewerBase());
    const auto addresses = viewer ? resolve(viewer->host) : std::vector<asio::ip::address>{};
    return addresses.empty() ? http::AddressKind::Public : http::addressKind(addresses.front());
}

http::AddressRule pictureAddressRule()
{
    return [viewer = viewerAddressKind()](const asio::ip::address& address) {
        return http::contentAddressAllowed(address, viewer);
    };
}

bool isPictureAddressAllowed(const std::string& address)
{
    const auto url = http::Url::tryParse(address);
    if (!url || (url->scheme != "http" && url->scheme != "https"))
        return false;
    const auto addresses = resolve(url->host);
    if (addresses.empty())
        return false;
    const auto rule = pictureAddressRule();
    for (const auto& each : addresses)
        if (!rule(each))
            return false;
    return true;
}

} // namespace brevane::core
