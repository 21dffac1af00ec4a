#include "transport/address_group.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t prefix_bytes = 8;  // a /64
constexpr std::string_view prefix_suffix = "/64";

std::string address_text(int family, const void* bytes) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    inet_ntop(family, bytes, text.data(), text.size());
    return text.data();
}

}  // namespace

std::string address_group(std::string_view address) {
    const std::string numeric(address.substr(0, address.find('%')));
    in6_addr bytes{};
    if (inet_pton(AF_INET6, numeric.c_str(), &bytes) != 1) return std::string(address);

    // An IPv4 client of an IPv6 listener is still an IPv4 client.
    if (IN6_IS_ADDR_V4MAPPED(&bytes)) {
        in_addr ipv4{};
        std::memcpy(&ipv4, bytes.s6_addr + sizeof bytes - sizeof ipv4, sizeof ipv4);
        return address_text(AF_INET, &ipv4);
    }
    std::fill(std::begin(bytes.s6_addr) + prefix_bytes, std::end(bytes.s6_addr), 0);
    return address_text(AF_INET6, &bytes).append(prefix_suffix);
}
