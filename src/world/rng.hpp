// The world's only source of chance. Every draw is part of the behaviour that peers must agree on,
// so never put two in one expression: C++ does not say which comes first.
#pragma once

#include <cstdint>

#include "base/scalar.hpp"

/// Any state but 0 would do; from 0 the generator never moves.
constexpr std::uint32_t default_rng_state = 0x9e3779b9;

/// Marsaglia's xorshift32.
constexpr std::uint32_t rng_next(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

/// In [0, 1).
constexpr float rng_unit(std::uint32_t& state) {
    return static_cast<float>(rng_next(state) >> 8) * 0x1p-24f;
}

constexpr float rng_range(std::uint32_t& state, float low, float high) {
    return rng_unit(state) * (high - low) + low;
}

/// One of 0..count-1.
constexpr int rng_pick(std::uint32_t& state, int count) {
    return float_to_int(rng_range(state, 0.0f, to_float(count)));
}
