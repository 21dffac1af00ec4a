// Which hosts the server counts as one, and which sites.

#include "transport/address_group.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// An empty `site` is itself an expected result: `address_site` gives an empty string for IPv4, for
// link-local addresses and for text that is no address.
struct Grouping {
    std::string_view address;
    std::string_view group;
    std::string_view site;
};

// A group keeps four of the eight 16-bit parts and a site keeps three, so 2001:db8:1:2::1 and
// 2001:db8:1:3::1 differ in group but share the site 2001:db8:1::/48. Results have one spelling
// however the address was written: 0db8 comes out as db8.
TEST(AddressGroups, AnIpv6HostIsItsSlash64InItsSlash48AndIpv4StaysItself) {
    const Grouping cases[] = {
        {"203.0.113.7", "203.0.113.7", ""},
        {"127.0.0.1", "127.0.0.1", ""},
        {"2001:db8:1:2:a:b:c:d", "2001:db8:1:2::/64", "2001:db8:1::/48"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64", "2001:db8:1::/48"},
        {"2001:0db8:0001:0002:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64", "2001:db8:1::/48"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64", "2001:db8:1::/48"},
        {"2001:db8:1:ff00::1", "2001:db8:1:ff00::/64", "2001:db8:1::/48"},
        {"2001:db8:2:3::1", "2001:db8:2:3::/64", "2001:db8:2::/48"},
        {"::1", "::/64", "::/48"},
        {"::ffff:127.0.0.9", "127.0.0.9", ""},  // IPv4 through an IPv6 listener
        {"", "", ""},
        {"not an address", "not an address", ""},
    };
    for (const auto& [address, group, site] : cases) {
        EXPECT_EQ(address_group(address), group) << address;
        EXPECT_EQ(address_site(address), site) << address;
    }
}

// The last 32 bits hold the IPv4 address, in hexadecimal or dotted: cb00:7107 is the bytes cb, 00,
// 71, 07, which is 203.0.113.7.
TEST(AddressGroups, Ipv4ThroughATranslatorIsTheIpv4AddressInside) {
    const Grouping cases[] = {
        {"64:ff9b::7f00:9", "127.0.0.9", ""},
        {"64:ff9b::127.0.0.9", "127.0.0.9", ""},
        {"64:ff9b::cb00:7107", "203.0.113.7", ""},
        {"0064:ff9b:0000:0000:0000:0000:c000:0201", "192.0.2.1", ""},
        // Only the well-known /96: the rest of 64:ff9b::/32 is an ordinary prefix.
        {"64:ff9b:1::7f00:9", "64:ff9b:1::/64", "64:ff9b:1::/48"},
        {"64:ff9b:0:0:1::7f00:9", "64:ff9b::/64", "64:ff9b::/48"},
    };
    for (const auto& [address, group, site] : cases) {
        EXPECT_EQ(address_group(address), group) << address;
        EXPECT_EQ(address_site(address), site) << address;
    }
}

// The zone after the % is dropped, so a host has the same group with and without it. A /10 fixes
// ten bits, which is why the range runs from fe80 up to febf.
TEST(AddressGroups, ALinkLocalAddressIsItselfAndNotTheWholeLinksPrefix) {
    const Grouping cases[] = {
        {"fe80::1%eth0", "fe80::1", ""},
        {"fe80::1", "fe80::1", ""},
        {"fe80::fc:ff:fe00:1%wlan0", "fe80::fc:ff:fe00:1", ""},
        {"fe80::fc:ff:fe00:2", "fe80::fc:ff:fe00:2", ""},
        {"febf:1:2:3::4", "febf:1:2:3::4", ""},                 // the last of fe80::/10
        {"fec0:1:2:3::4", "fec0:1:2:3::/64", "fec0:1:2::/48"},  // the first beyond it
    };
    for (const auto& [address, group, site] : cases) {
        EXPECT_EQ(address_group(address), group) << address;
        EXPECT_EQ(address_site(address), site) << address;
    }
}

}  // namespace
