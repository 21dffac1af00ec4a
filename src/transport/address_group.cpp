#include "transport/address_group.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

constexpr std::size_t host_prefix_bytes = 8;  // a /64
constexpr std::string_view host_prefix_suffix = "/64";
constexpr std::size_t site_prefix_bytes = 6;  // a /48
constexpr std::string_view site_prefix_suffix = "/48";

/// The well-known prefix of NAT64, 64:ff9b::/96, under which a translator writes IPv4 addresses.
constexpr std::array<unsigned char, 12> nat64_prefix = {0x00, 0x64, 0xff, 0x9b};

std::string address_text(int family, const void* bytes) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    inet_ntop(family, bytes, text.data(), text.size());
    return text.data();
}

/// Without its zone. Empty for text that is not a numeric IPv6 address.
std::optional<in6_addr> ipv6_read(std::string_view address) {
    const std::string numeric(address.substr(0, address.find('%')));
    in6_addr bytes{};
    if (inet_pton(AF_INET6, numeric.c_str(), &bytes) != 1) return std::nullopt;
    return bytes;
}

/// IPv4 mapped into IPv6 by an IPv6 listener, or written into it by a translator.
bool carries_ipv4(const in6_addr& bytes) {
    return IN6_IS_ADDR_V4MAPPED(&bytes) ||
           std::equal(nat64_prefix.begin(), nat64_prefix.end(), bytes.s6_addr);
}

std::string ipv4_inside(const in6_addr& bytes) {
    in_addr ipv4{};
    std::memcpy(&ipv4, bytes.s6_addr + sizeof bytes - sizeof ipv4, sizeof ipv4);
    return address_text(AF_INET, &ipv4);
}

std::string prefix_text(in6_addr bytes, std::size_t prefix_bytes, std::string_view suffix) {
    std::fill(std::begin(bytes.s6_addr) + prefix_bytes, std::end(bytes.s6_addr), 0);
    return address_text(AF_INET6, &bytes).append(suffix);
}

}  // namespace

std::string address_group(std::string_view address) {
    const std::optional<in6_addr> bytes = ipv6_read(address);
    if (!bytes) return std::string(address);
    if (carries_ipv4(*bytes)) return ipv4_inside(*bytes);
    // Every link is fe80::/64, so its prefix would join strangers on other links.
    if (IN6_IS_ADDR_LINKLOCAL(&*bytes)) return address_text(AF_INET6, &*bytes);
    return prefix_text(*bytes, host_prefix_bytes, host_prefix_suffix);
}

std::string address_site(std::string_view address) {
    const std::optional<in6_addr> bytes = ipv6_read(address);
    if (!bytes || carries_ipv4(*bytes) || IN6_IS_ADDR_LINKLOCAL(&*bytes)) return {};
    return prefix_text(*bytes, site_prefix_bytes, site_prefix_suffix);
}
