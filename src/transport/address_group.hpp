// Which far ends count as one host where connections, handshakes and wrong answers are limited:
// those at one IPv4 address, or in one IPv6 /64, the least that an IPv6 network hands a single
// host. So a host cannot multiply its share by taking more addresses of its own prefix. An IPv6
// site, commonly given a /48 or a /56, has a second and wider share: it holds many /64s.
#pragma once

#include <string>
#include <string_view>

/// IPv6 keeps its first 64 bits, written as "2001:db8:0:1::/64"; an IPv4 address stays itself, as
/// does text that is not a numeric address. So does IPv4 that comes mapped into IPv6, or through a
/// translator's well-known prefix 64:ff9b::/96: "64:ff9b::7f00:9" is "127.0.0.9". A link-local
/// address (fe80::/10) is the whole address, as every link has the same prefix. A zone ("%eth0")
/// is left out.
std::string address_group(std::string_view address);

/// The site around the group: an IPv6 /48, written as "2001:db8:1::/48". Empty where the group has
/// no wider share: IPv4 in any form, link-local and text that is not a numeric address.
std::string address_site(std::string_view address);
