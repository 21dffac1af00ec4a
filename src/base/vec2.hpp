// Points and directions in the plane. Each operator rounds once for each component, so an
// expression over vectors gives the same bits as the same expression over floats.
#pragma once

#include <cmath>

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr bool operator==(Vec2, Vec2) = default;
    friend constexpr Vec2 operator-(Vec2 v) { return {-v.x, -v.y}; }
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 v, float s) { return {v.x * s, v.y * s}; }
    friend constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
    friend constexpr Vec2 operator/(Vec2 v, float s) { return {v.x / s, v.y / s}; }

    constexpr Vec2& operator+=(Vec2 other) { return *this = *this + other; }
    constexpr Vec2& operator-=(Vec2 other) { return *this = *this - other; }
    constexpr Vec2& operator*=(float s) { return *this = *this * s; }
};

constexpr float vec2_dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

constexpr float vec2_length_squared(Vec2 v) {
    return vec2_dot(v, v);
}

inline float vec2_length(Vec2 v) {
    return std::sqrt(vec2_length_squared(v));
}

inline float vec2_distance(Vec2 a, Vec2 b) {
    return vec2_length(b - a);
}

/// The unit vector, by the reciprocal of the length; (1, 0) for a zero or NaN vector.
inline Vec2 vec2_normalize(Vec2 v) {
    const float length = vec2_length(v);
    return length > 0.0f ? v * (1.0f / length) : Vec2{1.0f, 0.0f};
}

/// `from` at `amount` 0, `to` at 1.
constexpr Vec2 vec2_mix(Vec2 from, Vec2 to, float amount) {
    return from + (to - from) * amount;
}

/// Halves round away from zero.
inline Vec2 vec2_round(Vec2 v) {
    return {std::round(v.x), std::round(v.y)};
}
