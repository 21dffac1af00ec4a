// Which far ends count as one host where connections, handshakes and wrong answers are limited:
// those at one IPv4 address, or in one IPv6 /64, the least that an IPv6 network hands a single
// host. So a host cannot multiply its share by taking more addresses of its own prefix.
#pragma once

#include <string>
#include <string_view>

/// IPv6 keeps its first 64 bits, written as "2001:db8:0:1::/64"; an IPv4 address stays itself, as
/// does text that is not a numeric address. A zone ("%eth0") is left out.
std::string address_group(std::string_view address);
