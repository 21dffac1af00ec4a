/*
 * Pins down the base helpers that the deterministic game rests on: maths, number conversion, byte
 * reading and text. The maths is tested in three ways: closeness to the system library over many
 * angles, exact bits for chosen inputs, and fixed answers for zeros, infinities and NaN. The other
 * tests go for the limits, where a careless version would read too far or depend on the platform.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "base/bytes.hpp"
#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "base/text.hpp"

TEST(DetMath, AgreesWithTheSystemLibraryInEveryQuadrant) {
    // The angles run to about 19.9 rad either way, a little over three full turns. The radius of 7
    // makes sure that `det_atan2` does not rely on a unit vector.
    for (int step = -600; step <= 600; ++step) {
        const double angle = step * 0.0331;
        const double y = std::sin(angle) * 7.0;
        const double x = std::cos(angle) * 7.0;
        EXPECT_NEAR(det_sin(angle), y / 7.0, 1e-14);
        EXPECT_NEAR(det_cos(angle), x / 7.0, 1e-14);
        EXPECT_NEAR(det_atan2(y, x), std::atan2(y, x), 1e-14);
        // Powers here range from tiny to huge, so the ratio is compared, which bounds the relative
        // error.
        EXPECT_NEAR(det_pow(std::fabs(x), y) / std::pow(std::fabs(x), y), 1.0, 1e-13);
    }
}

// Peers compare hashes, so a value that is only close is wrong. These bits were checked against a
// separate, step-by-step evaluation of the same series.
TEST(DetMath, GivesTheSameBitsEverywhere) {
    // Comparing doubles directly would take -0.0 for 0.0, while their bits differ.
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    const struct {
        double angle;
        std::uint64_t sine;
        std::uint64_t cosine;
    } angles[] = {
        {0.5, 0x3fdeaee8744b05f0, 0x3fec1528065b7d50},
        {-2.0, 0xbfed18f6ead1b446, 0xbfdaa22657537205},
        // pi/4 lies exactly halfway, and goes to the next quarter turn.
        {0.7853981633974483, 0x3fe6a09e667f3bcc, 0x3fe6a09e667f3bcd},
        {100.0, 0xbfe03425b78c4db8, 0x3feb981dbf665fe0},
        {999999999.0, 0xbfda3fb03579c37d, 0x3fed2f4c962b8788},
        {-123456.789, 0x3feff50e60ab53f9, 0x3faa74d27c41b22a},
    };
    for (const auto& row : angles) {
        EXPECT_EQ(bits(det_sin(row.angle)), row.sine) << row.angle;
        EXPECT_EQ(bits(det_cos(row.angle)), row.cosine) << row.angle;
    }
    const struct {
        double y, x;
        std::uint64_t angle;
    } points[] = {
        {1.0, 2.0, 0x3fddac670561bb4e},
        {-3.0, -0.5, 0xbffbc66e44cbc074},
        {0.3, 0.25, 0x3fec08aae496efa6},
        {5.0, 1.0, 0x3ff5f97315254856},
    };
    for (const auto& row : points) {
        EXPECT_EQ(bits(det_atan2(row.y, row.x)), row.angle) << row.y << ", " << row.x;
    }
    const struct {
        double base, exponent;
        std::uint64_t power;
    } powers[] = {
        {1.15, 3.0, 0x3ff855810624dd2d},  // a health multiplier in the third round
        {0.82, 7.5, 0x3fcce4f830ffba42},
        {-2.5, 3.0, 0xc02f3ffffffffffd},    // an odd power of a negative number
        {2.0, -149.7, 0x3693b2c47bff8355},  // near the smallest float
        {37.0, 0.75, 0x402e010fcbf29f94},
    };
    for (const auto& row : powers) {
        EXPECT_EQ(bits(det_pow(row.base, row.exponent)), row.power)
            << row.base << " ^ " << row.exponent;
    }
}

TEST(DetMath, SpecialValuesHaveFixedAnswers) {
    // Angles from 1e9 on are refused with NaN, and the next line shows that the whole number below
    // still works.
    EXPECT_TRUE(std::isnan(det_sin(1e9)));
    EXPECT_TRUE(std::isfinite(det_sin(999999999.0)));
    EXPECT_FALSE(std::signbit(det_sin(-0.0)));
    EXPECT_EQ(det_cos(0.0), 1.0);
    // A negative zero counts as a positive one here, so the answer is +pi where the standard
    // library gives -pi.
    EXPECT_EQ(det_atan2(-0.0, -1.0), 3.141592653589793);
    EXPECT_EQ(det_atan2(0.0, 0.0), 0.0);
    EXPECT_EQ(det_pow(-2.0, 3.0), -8.0);
    EXPECT_TRUE(std::isnan(det_pow(-2.0, 0.5)));
    // A double could hold 2 to the 200th, but results beyond a float's range become infinite, and
    // those far below its smallest value become 0.
    EXPECT_TRUE(std::isinf(det_pow(2.0, 200.0)));
    EXPECT_EQ(det_pow(2.0, -200.0), 0.0);
    EXPECT_EQ(det_pow(0.0, -1.0), INFINITY);
    EXPECT_FALSE(std::signbit(det_pow(-0.0, 3.0)));
    EXPECT_EQ(det_pow(NAN, 0.0), 1.0);
    EXPECT_EQ(det_pow(1.0, NAN), 1.0);
    EXPECT_EQ(det_atan2(1.0, -0.0), 1.5707963267948966);
    // The standard library answers pi/4 for two infinities, so the two must not be swapped for
    // each other.
    EXPECT_TRUE(std::isnan(det_atan2(INFINITY, INFINITY)));
    EXPECT_EQ(vec2_normalize({NAN, 0.0f}), (Vec2{1.0f, 0.0f}));
}

TEST(FloatToInt, IsDefinedForEveryFloat) {
    // The conversion cuts towards zero. Code that needs the floor, such as `cell_of`, has to step
    // down by itself.
    EXPECT_EQ(float_to_int(-2.9f), -2);
    // A plain cast of any of these values to int is undefined in C++, so each must give the one
    // agreed result.
    for (const float value : {NAN, infinity, -infinity, 3e9f, -3e9f}) {
        EXPECT_EQ(float_to_int(value), unrepresentable_int);
    }
}

TEST(Bytes, ACountBeyondTheEndFailsAndSoDoesEveryLaterRead) {
    ByteWriter writer;
    writer.write_counted(std::vector<int>{4, 5});
    // Stands where the next count is read, and promises far more elements than the single int
    // after it.
    writer.write(std::uint32_t{0xFFFFFFFF});
    writer.write(7);
    const Bytes bytes = writer.take();

    ByteReader reader(bytes);
    std::vector<int> numbers;
    int last = 0;
    EXPECT_TRUE(reader.read_counted(numbers));
    EXPECT_FALSE(reader.read_counted(numbers));
    // The 7 is there to be read, but a failed reader stays failed. The vector keeps what the first
    // read put in it.
    EXPECT_FALSE(reader.read(last));
    EXPECT_EQ(numbers, (std::vector<int>{4, 5}));
}

TEST(Text, SanitisingCountsLeadingSpacesAgainstTheLimit) {
    // Two of the five places go to the leading spaces, which are trimmed off, so `cd` no longer
    // fits. The tab and the two bytes of the accented letter are dropped.
    EXPECT_EQ(text_sanitize("  a\tb\xC3\xA9 cd", 5), "ab");
    EXPECT_EQ(text_sanitize("   ", 10), "");
}

TEST(Text, AFixedBufferAlwaysEndsInZero) {
    std::array<char, 4> buffer{'x', 'x', 'x', 'x'};
    // Without a zero in the buffer, reading stops at its end. Storing keeps the last place for the
    // zero, so only three letters fit.
    EXPECT_EQ(text_stored(buffer), "xxxx");
    text_store(buffer, "abcdef");
    EXPECT_EQ(text_stored(buffer), "abc");
}
