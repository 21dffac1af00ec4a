// A truth value for records that travel as bytes.
#pragma once

#include <cstdint>

/// Reads and assigns like a bool, but any bit pattern is a valid value: a bool that a peer filled
/// with 2 would be undefined behaviour.
struct Flag {
    std::uint8_t byte = 0;

    constexpr Flag() = default;
    constexpr Flag(bool set) : byte(set ? 1 : 0) {}
    constexpr operator bool() const { return byte != 0; }
};
