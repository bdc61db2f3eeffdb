/*
 * Sorts IP addresses into reach kinds and builds from them the rule of which addresses a request
 * on behalf of a site may reach. An IPv6 form that carries an IPv4 address is unwrapped and judged
 * as that IPv4 address. Other addresses are tested range by range, and the first match decides.
 * hostKind resolves the host of a URL and classifies its first address, and sameKindRule binds
 * contentAddressAllowed to a fixed home kind.
 */
#include "core/http/address_kind.h"

#include "core/http/name_lookup.h"
#include "core/http/url.h"

#include <cstdint>
#include <optional>

namespace brevane::http {

namespace {

bool inPrefix(std::uint32_t value, std::uint32_t prefix, int bits)
{
    // The mask keeps the top bits, so bits 8 gives 0xFF000000; bits 0 is handled apart because
    // shifting a 32-bit value by 32 is undefined.
    const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
    return (value & mask) == (prefix & mask);
}

AddressKind kindOf(const boost::asio::ip::address_v4& address)
{
    const std::uint32_t v = address.to_uint();
    // The first matching range decides, so an address in none of the listed ranges falls through
    // to Public.
    if (inPrefix(v, 0x00000000, 8))
        return AddressKind::Unspecified;
    if (inPrefix(v, 0x7F000000, 8))
        return AddressKind::Loopback;
    if (inPrefix(v, 0xA9FE0000, 16))
        return AddressKind::LinkLocal;
    if (inPrefix(v, 0xE0000000, 4) || v == 0xFFFFFFFF)
        return AddressKind::Multicast;
    if (inPrefix(v, 0x0A000000, 8) || inPrefix(v, 0xAC100000, 12) || inPrefix(v, 0xC0A80000, 16) ||
        inPrefix(v, 0x64400000, 10) || inPrefix(v, 0xF0000000, 4) || inPrefix(v, 0xC6120000, 15) ||
        inPrefix(v, 0xC0000000, 24))
        return AddressKind::Private;
    // Documentation (TEST-NET-1, -2, -3): never a real host.
    if (inPrefix(v, 0xC0000200, 24) || inPrefix(v, 0xC6336400, 24) || inPrefix(v, 0xCB007100, 24))
        return AddressKind::Private;
    return AddressKind::Public;
}

boost::asio::ip::address_v4 v4At(const boost::asio::ip::address_v6::bytes_type& bytes, std::size_t at)
{
    return boost::asio::ip::address_v4({bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]});
}

bool zeros(const boost::asio::ip::address_v6::bytes_type& bytes, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// The IPv4 address an IPv6 form carries to an IPv4 host: mapped (::ffff:a.b.c.d),
// translated (::ffff:0:a.b.c.d), compatible (::a.b.c.d), NAT64 (64:ff9b::/96) and 6to4
// (2002::/16). Such a form reaches what the IPv4 address reaches, so it is judged as that.
std::optional<boost::asio::ip::address_v4> embeddedV4(const boost::asio::ip::address_v6& address)
{
    const auto bytes = address.to_bytes();
    // The forms are tried in turn, and the IPv4 part sits in the last four bytes except under
    // 6to4, where it takes bytes 2 to 5 right after the 2002 prefix.
    if (zeros(bytes, 0, 10) && bytes[10] == 0xFF && bytes[11] == 0xFF)
        return v4At(bytes, 12);
    if (zeros(bytes, 0, 8) && bytes[8] == 0xFF && bytes[9] == 0xFF && zeros(bytes, 10, 12))
        return v4At(bytes, 12);
    if (zeros(bytes, 0, 12) && !address.is_unspecified() && !address.is_loopback())
        return v4At(bytes, 12);
    if (bytes[0] == 0x00 && bytes[1] == 0x64 && bytes[2] == 0xFF && bytes[3] == 0x9B && zeros(bytes, 4, 12))
        return v4At(bytes, 12);
    if (bytes[0] == 0x20 && bytes[1] == 0x02)
        return v4At(bytes, 2);
    return std::nullopt;
}

AddressKind kindOf(const boost::asio::ip::address_v6& address)
{
    if (const auto v4 = embeddedV4(address))
        return kindOf(*v4);
    if (address.is_unspecified())
        return AddressKind::Unspecified;
    if (address.is_loopback())
        return AddressKind::Loopback;
    if (address.is_link_local())
        return AddressKind::LinkLocal;
    if (address.is_multicast())
        return AddressKind::Multicast;
    const auto bytes = address.to_bytes();
    // A first byte of FC or FD covers fc00::/7.
    if ((bytes[0] & 0xFE) == 0xFC || address.is_site_local())
        return AddressKind::Private;
    // Local-use NAT64 (64:ff9b:1::/48) translates to whatever the network's translator
    // reaches, Teredo (2001::/32) tunnels to an address hidden in it: neither is known to be
    // public. Nor are the documentation prefixes (2001:db8::/32, 3fff::/20).
    const bool localNat64 = bytes[0] == 0x00 && bytes[1] == 0x64 && bytes[2] == 0xFF && bytes[3] == 0x9B &&
                            bytes[4] == 0x00 && bytes[5] == 0x01;
    const bool teredo = bytes[0] == 0x20 && bytes[1] == 0x01 && bytes[2] == 0x00 && bytes[3] == 0x00;
    const bool documentation = (bytes[0] == 0x20 && bytes[1] == 0x01 && bytes[2] == 0x0D && bytes[3] == 0xB8) ||
                               (bytes[0] == 0x3F && bytes[1] == 0xFF && (bytes[2] & 0xF0) == 0x00);
    if (localNat64 || teredo || documentation)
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
    // A public target is open to every viewer; any other target is open only when both sides share
    // a loopback or private kind. So a public site never reaches a private address, and a
    // link-local viewer reaches only public ones.
    if (kind == AddressKind::Public)
        return true;
    return kind == viewer && (kind == AddressKind::Loopback || kind == AddressKind::Private);
}

std::vector<boost::asio::ip::address> resolveHost(const std::string& host)
{
    namespace asio = boost::asio;
    boost::system::error_code error;
    // A literal address needs no lookup; a parse error from make_address means host is a name.
    if (const auto address = asio::ip::make_address(host, error); !error)
        return {address};
    return lookUpName(host);
}

AddressKind hostKind(const std::string& address)
{
    const auto url = Url::tryParse(address);
    const auto addresses = url ? resolveHost(url->host) : std::vector<boost::asio::ip::address>{};
    // Only the first resolved address is classified, and the other addresses of a name with
    // several go unexamined.
    return addresses.empty() ? AddressKind::Public : addressKind(addresses.front());
}

AddressRule sameKindRule(AddressKind home)
{
    return [home](const boost::asio::ip::address& address) { return contentAddressAllowed(address, home); };
}

} // namespace brevane::http
