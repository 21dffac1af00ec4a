// The values that a number may take.
#pragma once

/// Both ends belong to the range.
template <typename T>
struct Range {
    T min{};
    T max{};

    /// False for NaN.
    constexpr bool contains(T value) const { return value >= min && value <= max; }

    /// NaN stays NaN.
    constexpr T clamp(T value) const { return value < min ? min : value > max ? max : value; }
};
