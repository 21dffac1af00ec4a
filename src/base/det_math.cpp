/*
 * Computes sines, arctangents, logarithms and powers from plain double arithmetic and fixed
 * series. A routine answers special arguments first, then shrinks the rest to a small interval
 * where a short series is accurate, and undoes the shrinking at the end. Powers go through the
 * base-2 logarithm and back through det_exp2. The library calls that remain, such as frexp, ldexp
 * and fmod, only do exact work here.
 */
#include "base/det_math.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

constexpr double quiet_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double endless = std::numeric_limits<double>::infinity();

constexpr double half_turn = 3.141592653589793;
constexpr double quarter_turn = 1.5707963267948966;
constexpr double twelfth_turn = 0.5235987755982988;
constexpr double quarters_per_radian = 0.6366197723675814;
// A quarter turn in two parts, so that subtracting many of them loses no precision.
constexpr double quarter_turn_high = 1.5707963267341256;
constexpr double quarter_turn_low = 6.077100506506192e-11;
constexpr double angle_limit = 1e9;  // rad; keeps the count of quarter turns within an int

constexpr double tan_15_degrees = 0.2679491924311227;
constexpr double sqrt_three = 1.7320508075688772;
constexpr double sqrt_half = 0.7071067811865476;
constexpr double log2_of_e = 1.4426950408889634;
constexpr double ln_two = 0.6931471805599453;

constexpr double exp2_max = 128.0;
constexpr double exp2_min = -150.0;
constexpr int exp_series_terms = 16;

constexpr double factorial(int n) {
    return n <= 1 ? 1.0 : n * factorial(n - 1);
}

// Series coefficients, highest power first.
constexpr std::array sine_series = {
    -1 / factorial(15), 1 / factorial(13), -1 / factorial(11), 1 / factorial(9),
    -1 / factorial(7),  1 / factorial(5),  -1 / factorial(3),
};
constexpr std::array cosine_series = {
    1 / factorial(16),  -1 / factorial(14), 1 / factorial(12),
    -1 / factorial(10), 1 / factorial(8),   -1 / factorial(6),
    1 / factorial(4),   -1 / factorial(2),  1.0,
};
constexpr std::array arctangent_series = {
    1.0 / 29, -1.0 / 27, 1.0 / 25, -1.0 / 23, 1.0 / 21, -1.0 / 19, 1.0 / 17, -1.0 / 15,
    1.0 / 13, -1.0 / 11, 1.0 / 9,  -1.0 / 7,  1.0 / 5,  -1.0 / 3,  1.0,
};
constexpr std::array logarithm_series = {
    1.0 / 23, 1.0 / 21, 1.0 / 19, 1.0 / 17, 1.0 / 15, 1.0 / 13,
    1.0 / 11, 1.0 / 9,  1.0 / 7,  1.0 / 5,  1.0 / 3,  1.0,
};

/// Rounds down to a whole number by truncation alone, so that no library rounding mode or
/// implementation is involved. From 2^52 up every double is whole already.
double whole_below(double value) {
    constexpr double whole_from = 4503599627370496.0;  // 2^52
    constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
    // Written as a negated comparison so that NaN also returns here, before a cast to an integer
    // that could not hold it.
    if (!(std::fabs(value) < whole_from)) return value;
    double whole = static_cast<double>(static_cast<std::int64_t>(value));
    // Truncation goes toward zero, which is one too high for negative fractions: -2.5 becomes -2
    // and is corrected to -3.
    if (whole > value) whole -= 1.0;
    // Keeps the sign of -0.0, which the truncation loses.
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(whole) |
                                 (std::bit_cast<std::uint64_t>(value) & sign_bit));
}

/// Horner's scheme.
template <std::size_t terms>
double polynomial(const std::array<double, terms>& coefficients, double x) {
    double sum = coefficients[0];
    for (std::size_t i = 1; i < terms; ++i) sum = sum * x + coefficients[i];
    return sum;
}

/// An angle as a number of quarter turns and a rest within an eighth of a turn either way.
struct ReducedAngle {
    int quarters;
    double rest;
};

// Adding a half before rounding down picks the nearest quarter turn. For 2 rad, 1.27 + 0.5 rounds
// down to 1 quarter, which leaves a rest of about 0.43.
ReducedAngle angle_reduce(double angle) {
    const double quarters = whole_below(angle * quarters_per_radian + 0.5);
    return {static_cast<int>(quarters),
            (angle - quarters * quarter_turn_high) - quarters * quarter_turn_low};
}

// Bit 0 of the count swaps sine for cosine and bit 1 flips the sign, so 3 quarters give
// -cos(rest). Negative counts work too, as -1 has the same low bits as 3. The sine series lacks
// its first term; the rest itself is added last, which keeps small angles accurate.
double sine_of_reduced(int quarters, double rest) {
    const double square = rest * rest;
    const double value = (quarters & 1) != 0
                             ? polynomial(cosine_series, square)
                             : polynomial(sine_series, square) * (square * rest) + rest;
    return (quarters & 2) != 0 ? -value : value;
}

/// The arctangent of a ratio in 0..1. The series converges quickly only below 15 degrees, so a
/// larger angle is first turned back by 30.
double arctangent(double ratio) {
    double offset = 0.0;
    if (ratio > tan_15_degrees) {
        // The tangent of the angle less 30 degrees. A ratio of 1 becomes 0.268, the tangent of 15
        // degrees, and the offset restores the 30.
        ratio = (ratio * sqrt_three - 1.0) / (sqrt_three + ratio);
        offset = twelfth_turn;
    }
    return polynomial(arctangent_series, ratio * ratio) * ratio + offset;
}

double log2_of_positive(double value) {
    if (value == endless) return endless;
    int exponent = 0;
    double mantissa = std::frexp(value, &exponent);
    // Moves the mantissa into sqrt(1/2)..sqrt(2), which keeps the ratio below about 0.172. The
    // value 8 arrives as 0.5 * 2^4 and becomes 1 * 2^3, so the ratio is 0 and the result exactly
    // 3.
    if (mantissa < sqrt_half) {
        mantissa += mantissa;
        --exponent;
    }
    const double ratio = (mantissa - 1.0) / (mantissa + 1.0);
    return (polynomial(logarithm_series, ratio * ratio) * (ratio + ratio)) * log2_of_e + exponent;
}

}  // namespace

double det_sin(double x) {
    if (!(std::fabs(x) < angle_limit)) return quiet_nan;
    const ReducedAngle angle = angle_reduce(x);
    return sine_of_reduced(angle.quarters, angle.rest);
}

double det_cos(double x) {
    if (!(std::fabs(x) < angle_limit)) return quiet_nan;
    const ReducedAngle angle = angle_reduce(x);
    // A cosine is the sine a quarter turn on. Adding it to the count instead of the angle costs no
    // precision.
    return sine_of_reduced(angle.quarters + 1, angle.rest);
}

double det_atan2(double y, double x) {
    if (std::isnan(y) || std::isnan(x)) return quiet_nan;
    if (x == 0.0) {
        if (y == 0.0) return 0.0;
        return y < 0.0 ? -quarter_turn : quarter_turn;
    }
    const double ratio = std::fabs(y) / std::fabs(x);
    // The series takes ratios up to 1 only, so a steeper angle is measured from the vertical. The
    // point (-1, -1) gives pi/4, then 3pi/4 for the left side, then -3pi/4.
    double angle = ratio > 1.0 ? quarter_turn - arctangent(1.0 / ratio) : arctangent(ratio);
    if (x < 0.0) angle = half_turn - angle;
    return y < 0.0 ? -angle : angle;
}

double det_exp2(double exponent) {
    if (std::isnan(exponent)) return quiet_nan;
    if (exponent > exp2_max) return endless;
    if (exponent < exp2_min) return 0.0;
    // Splits off the nearest whole number: 3.7 becomes 4 and -0.3. The series handles the small
    // rest, and ldexp multiplies by 2^4.
    const double whole = whole_below(exponent + 0.5);
    const double natural_rest = (exponent - whole) * ln_two;
    double sum = 1.0;
    for (int term = exp_series_terms; term >= 1; --term) sum = (sum * natural_rest) / term + 1.0;
    return std::ldexp(sum, static_cast<int>(whole));
}

double det_pow(double base, double exponent) {
    // Must come before the NaN test, since these two cases give 1 even when the other argument is
    // NaN.
    if (exponent == 0.0 || base == 1.0) return 1.0;
    if (std::isnan(base) || std::isnan(exponent)) return quiet_nan;
    if (base == 0.0) return exponent > 0.0 ? 0.0 : endless;
    if (base > 0.0) return det_exp2(exponent * log2_of_positive(base));

    // The base is negative from here on, so a fractional exponent has no real result. For (-2)^3
    // the magnitude 8 is negated because 3 is odd.
    if (exponent != whole_below(exponent)) return quiet_nan;
    const double magnitude = det_exp2(exponent * log2_of_positive(-base));
    const bool odd = std::fmod(std::fabs(exponent), 2.0) == 1.0;
    return odd ? -magnitude : magnitude;
}

Vec2 vec2_from_angle(float angle, float length) {
    return Vec2{det_cosf(angle), det_sinf(angle)} * length;
}
