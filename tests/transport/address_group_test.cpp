// Which hosts the server counts as one.

#include "transport/address_group.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace {

TEST(AddressGroups, AnIpv6HostIsItsSlash64AndIpv4StaysItself) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"127.0.0.1", "127.0.0.1"},
        {"2001:db8:1:2:a:b:c:d", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:0db8:0001:0002:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"fe80::1%eth0", "fe80::/64"},
        {"::1", "::/64"},
        {"::ffff:127.0.0.9", "127.0.0.9"},  // IPv4 through an IPv6 listener
        {"", ""},
        {"not an address", "not an address"},
    };
    for (const auto& [address, group] : cases) EXPECT_EQ(address_group(address), group) << address;
}

}  // namespace
