#pragma once

#include "core/http/request.h"

#include <boost/asio/ip/address.hpp>

#include <string>
#include <vector>

namespace brevane::http {

// What an address reaches, as far as where pictures may come from goes.
enum class AddressKind {
    Public,
    Loopback,
    Private, // RFC 1918, shared (100.64/10), unique local (fc00::/7), reserved (240/4),
             // benchmarking (198.18/15), protocol assignments (192.0.0/24), documentation,
             // local-use NAT64 (64:ff9b:1::/48), Teredo (2001::/32)
    LinkLocal,
    Multicast, // also broadcast
    Unspecified,
};

// IPv6 forms that carry an IPv4 address (mapped, translated, compatible, NAT64
// 64:ff9b::/96, 6to4 2002::/16) are of the IPv4 address's kind.
AddressKind addressKind(const boost::asio::ip::address& address);

// A content host may be reached when its address is public, or of the viewer site's own
// kind when that is loopback or private (a site on this machine or in this network
// serves its pictures from there too). Everything else stays out of reach of a page.
bool contentAddressAllowed(const boost::asio::ip::address& target, AddressKind viewer);

// Every address `host` stands for now (a literal address stands for itself); empty when the
// name does not resolve.
std::vector<boost::asio::ip::address> resolveHost(const std::string& host);

// The kind of the host of `address` (a whole address, "https://host/..."), resolved now:
// that of its first address; Public when it does not parse or resolve, so that only public
// hosts are allowed then.
AddressKind hostKind(const std::string& address);

// The rule of requests on behalf of a site of kind `home`, on every hop: public addresses,
// and those of home's own kind when that is loopback or private (contentAddressAllowed).
AddressRule sameKindRule(AddressKind home);

} // namespace brevane::http
