#include "core/http/address_kind.h"

#include "core/http/url.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>

namespace brevane::http {

namespace {

bool inPrefix(std::uint32_t value, std::uint32_t prefix, int bits)
{
    const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
    return (value & mask) == (prefix & mask);
}

AddressKind kindOf(const boost::asio::ip::address_v4& address)
{
    const std::uint32_t v = address.to_uint();
    if (inPrefix(v, 0x00000000, 8))
        return AddressKind::Unspecified;
    if (inPrefix(v, 0x7F000000, 8))
        return AddressKind::Loopback;
    if (inPrefix(v, 0xA9FE0000, 16))
        return AddressKind::LinkLocal;
    if (inPrefix(v, 0xE0000000, 4) || v == 0xFFFFFFFF)
        return AddressKind::Multicast;
    if (inPrefix(v, 0x0A000000, 8) || inPrefix(v, 0xAC100000, 12) || inPrefix(v, 0xC0A80000, 16) ||
        inPrefix(v, 0x64400000, 10) || inPrefix(v, 0xF0000000, 4))
        return AddressKind::Private;
    return AddressKind::Public;
}

AddressKind kindOf(const boost::asio::ip::address_v6& address)
{
    if (address.is_v4_mapped())
        return kindOf(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address));
    if (address.is_unspecified())
        return AddressKind::Unspecified;
    if (address.is_loopback())
        return AddressKind::Loopback;
    if (address.is_link_local())
        return AddressKind::LinkLocal;
    if (address.is_multicast())
        return AddressKind::Multicast;
    const auto bytes = address.to_bytes();
    if ((bytes[0] & 0xFE) == 0xFC || address.is_site_local())
        return AddressKind::Private;
    return AddressKind::Public;
}

} // namespace

AddressKind addressKind(const boost::asio::ip::address& address)
{
    return address.is_v4() ? kindOf(address.to_v4()) : kindOf(address.to_v6());
}

bool contentAddressAllowed(const boost::asio::ip::address& target, AddressKind viewer)
{
    const AddressKind kind = addressKind(target);
    if (kind == AddressKind::Public)
        return true;
    return kind == viewer && (kind == AddressKind::Loopback || kind == AddressKind::Private);
}

std::vector<boost::asio::ip::address> resolveHost(const std::string& host)
{
    namespace asio = boost::asio;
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

AddressKind hostKind(const std::string& address)
{
    const auto url = Url::tryParse(address);
    const auto addresses = url ? resolveHost(url->host) : std::vector<boost::asio::ip::address>{};
    return addresses.empty() ? AddressKind::Public : addressKind(addresses.front());
}

AddressRule sameKindRule(AddressKind home)
{
    return [home](const boost::asio::ip::address& address) { return contentAddressAllowed(address, home); };
}

} // namespace brevane::http
