// Constants and small helpers for single floats.
#pragma once

#include <limits>

constexpr float pi = 3.1415927f;
constexpr float half_pi = 1.5707964f;
constexpr float two_pi = 6.2831855f;
constexpr float radians_per_degree = 0.017453292f;
constexpr float infinity = std::numeric_limits<float>::infinity();

/// What `float_to_int` makes of NaN and of values that no int holds. It is negative, so it counts
/// no loop and indexes no cell, and far enough from the smallest int for arithmetic to be safe.
constexpr int unrepresentable_int = -(1 << 30);

/// Truncates toward zero. Unlike a cast, it is defined for every float.
constexpr int float_to_int(float value) {
    constexpr float limit = 2147483648.0f;  // 2^31
    return value > -limit && value < limit ? static_cast<int>(value) : unrepresentable_int;
}

constexpr float to_float(int value) {
    return static_cast<float>(value);
}

/// `from` at `amount` 0, `to` at 1. Unlike std::lerp, its rounding is the same in every library.
constexpr float mix(float from, float to, float amount) {
    return from + (to - from) * amount;
}

/// Keeps a value within 0..1.
constexpr float clamp01(float value) {
    return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

/// Whether `index` is one of 0..count-1.
constexpr bool index_valid(int index, int count) {
    return index >= 0 && index < count;
}
