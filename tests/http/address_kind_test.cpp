// Which addresses pictures may come from, judged without connecting anywhere.
#include "core/http/address_kind.h"

#include <gtest/gtest.h>

using brevane::http::AddressKind;
using brevane::http::addressKind;
using brevane::http::contentAddressAllowed;

namespace {

struct Case {
    const char* address;
    AddressKind kind;
    bool fromLoopbackViewer;
    bool fromPrivateViewer;
    bool fromPublicViewer;
};

TEST(ContentAddress, KindAndVerdictPerViewer)
{
    const Case cases[] = {
        {"93.184.216.34", AddressKind::Public, true, true, true},
        {"2606:2800:220:1::1", AddressKind::Public, true, true, true},
        {"127.0.0.3", AddressKind::Loopback, true, false, false},
        {"::1", AddressKind::Loopback, true, false, false},
        {"::ffff:127.0.0.1", AddressKind::Loopback, true, false, false},
        {"10.1.2.3", AddressKind::Private, false, true, false},
        {"172.16.0.1", AddressKind::Private, false, true, false},
        {"172.32.0.1", AddressKind::Public, true, true, true},
        {"192.168.1.1", AddressKind::Private, false, true, false},
        {"100.64.0.1", AddressKind::Private, false, true, false},
        {"fd00::1", AddressKind::Private, false, true, false},
        {"::ffff:192.168.0.1", AddressKind::Private, false, true, false},
        {"169.254.169.254", AddressKind::LinkLocal, false, false, false},
        {"fe80::1", AddressKind::LinkLocal, false, false, false},
        {"224.0.0.1", AddressKind::Multicast, false, false, false},
        {"255.255.255.255", AddressKind::Multicast, false, false, false},
        {"ff02::1", AddressKind::Multicast, false, false, false},
        {"0.0.0.0", AddressKind::Unspecified, false, false, false},
        {"0.1.2.3", AddressKind::Unspecified, false, false, false},
        {"::", AddressKind::Unspecified, false, false, false},
        {"198.18.0.1", AddressKind::Private, false, true, false},
        {"198.19.255.255", AddressKind::Private, false, true, false},
        {"198.20.0.1", AddressKind::Public, true, true, true},
        {"192.0.0.8", AddressKind::Private, false, true, false},
        {"192.0.1.1", AddressKind::Public, true, true, true},
        // IPv6 forms carrying an IPv4 address are judged as that address.
        {"::127.0.0.1", AddressKind::Loopback, true, false, false},
        {"::10.0.0.1", AddressKind::Private, false, true, false},
        {"::0.0.0.2", AddressKind::Unspecified, false, false, false},
        {"::93.184.216.34", AddressKind::Public, true, true, true},
        {"64:ff9b::7f00:1", AddressKind::Loopback, true, false, false},
        {"64:ff9b::a9fe:a9fe", AddressKind::LinkLocal, false, false, false},
        {"64:ff9b::5db8:d822", AddressKind::Public, true, true, true},
        {"::ffff:0:127.0.0.1", AddressKind::Loopback, true, false, false},
        {"::ffff:0:10.0.0.1", AddressKind::Private, false, true, false},
        {"::ffff:0:93.184.216.34", AddressKind::Public, true, true, true},
        // Prefixes whose reach is not known to be public.
        {"64:ff9b:1::7f00:1", AddressKind::Private, false, true, false},
        {"64:ff9b:1:ffff::5db8:d822", AddressKind::Private, false, true, false},
        {"64:ff9b:2::5db8:d822", AddressKind::Public, true, true, true},
        {"2001:0:4136:e378:8000:63bf:3fff:fdd2", AddressKind::Private, false, true, false}, // Teredo
        {"2001:0:4136:e378:8000:63bf:80ff:fffe", AddressKind::Private, false, true, false}, // client 127.0.0.1
        {"2001:1::1", AddressKind::Public, true, true, true},
        {"2001:db8::1", AddressKind::Private, false, true, false},
        {"2001:db9::1", AddressKind::Public, true, true, true},
        {"3fff::1", AddressKind::Private, false, true, false},
        {"3fff:fff:ffff::1", AddressKind::Private, false, true, false},
        {"3fff:1000::1", AddressKind::Public, true, true, true},
        {"192.0.2.1", AddressKind::Private, false, true, false},
        {"198.51.100.200", AddressKind::Private, false, true, false},
        {"203.0.113.9", AddressKind::Private, false, true, false},
        {"203.0.114.9", AddressKind::Public, true, true, true},
        {"::ffff:203.0.113.9", AddressKind::Private, false, true, false},
        {"2002:7f00:1::", AddressKind::Loopback, true, false, false},
        {"2002:c0a8:101::1", AddressKind::Private, false, true, false},
        {"2002:5db8:d822::1", AddressKind::Public, true, true, true},
        {"::ffff:198.18.0.1", AddressKind::Private, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto address = boost::asio::ip::make_address(c.address);
        EXPECT_EQ(addressKind(address), c.kind);
        EXPECT_EQ(contentAddressAllowed(address, AddressKind::Loopback), c.fromLoopbackViewer);
        EXPECT_EQ(contentAddressAllowed(address, AddressKind::Private), c.fromPrivateViewer);
        EXPECT_EQ(contentAddressAllowed(address, AddressKind::Public), c.fromPublicViewer);
    }
    // A viewer of a kind never allowed elsewhere does not open that kind either.
    EXPECT_FALSE(contentAddressAllowed(boost::asio::ip::make_address("169.254.0.9"), AddressKind::LinkLocal));
}

} // namespace
