#pragma once

#include <boost/asio/ip/address.hpp>

namespace brevane::http {

// What an address reaches, as far as where pictures may come from goes.
enum class AddressKind {
    Public,
    Loopback,
    Private, // RFC 1918, shared (100.64/10), unique local (fc00::/7), reserved (240/4),
             // benchmarking (198.18/15), protocol assignments (192.0.0/24)
    LinkLocal,
    Multicast, // also broadcast
    Unspecified,
};

// IPv6 forms that carry an IPv4 address (mapped, compatible, NAT64 64:ff9b::/96, 6to4
// 2002::/16) are of the IPv4 address's kind.
AddressKind addressKind(const boost::asio::ip::address& address);

// A content host may be reached when its address is public, or of the viewer site's own
// kind when that is loopback or private (a site on this machine or in this network
// serves its pictures from there too). Everything else stays out of reach of a page.
bool contentAddressAllowed(const boost::asio::ip::address& target, AddressKind viewer);

} // namespace brevane::http
