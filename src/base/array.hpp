// Helpers for fixed-size tables.
#pragma once

#include <array>
#include <cstddef>

/// An array with the same value in every place.
template <typename T, std::size_t size>
constexpr std::array<T, size> array_filled(const T& value) {
    std::array<T, size> values{};
    values.fill(value);
    return values;
}

/// The row that an enumerator names in its table.
template <typename Enum>
constexpr std::size_t index_of(Enum value) {
    return static_cast<std::size_t>(value);
}
