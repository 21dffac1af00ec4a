// Trigonometry and powers that give the same bits on every machine. The system's math library
// does not promise that, so the simulation calls these and never std::sin and its kin.
#pragma once

#include "base/vec2.hpp"

/// NaN unless |x| < 1e9.
double det_sin(double x);
double det_cos(double x);

/// The angle of the point (x, y) in (-pi, pi]; 0 for the origin.
double det_atan2(double y, double x);

double det_pow(double base, double exponent);

/// 2 to the given power: infinity above 128 and 0 below -150, the ends of a float's range.
double det_exp2(double exponent);

// The same routines for floats: computed in double and rounded once.

inline float det_sinf(float angle) {
    return static_cast<float>(det_sin(static_cast<double>(angle)));
}

inline float det_cosf(float angle) {
    return static_cast<float>(det_cos(static_cast<double>(angle)));
}

inline float det_powf(float base, float exponent) {
    return static_cast<float>(det_pow(static_cast<double>(base), static_cast<double>(exponent)));
}

/// The angle of a vector, in radians.
inline float vec2_angle(Vec2 v) {
    return static_cast<float>(det_atan2(static_cast<double>(v.y), static_cast<double>(v.x)));
}

/// (cos, sin) of the angle, times the length.
Vec2 vec2_from_angle(float angle, float length = 1.0f);
