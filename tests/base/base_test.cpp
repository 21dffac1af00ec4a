#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "base/bytes.hpp"
#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "base/text.hpp"

TEST(DetMath, AgreesWithTheSystemLibraryInEveryQuadrant) {
    for (int step = -600; step <= 600; ++step) {
        const double angle = step * 0.0331;
        const double y = std::sin(angle) * 7.0;
        const double x = std::cos(angle) * 7.0;
        EXPECT_NEAR(det_sin(angle), y / 7.0, 1e-14);
        EXPECT_NEAR(det_cos(angle), x / 7.0, 1e-14);
        EXPECT_NEAR(det_atan2(y, x), std::atan2(y, x), 1e-14);
        EXPECT_NEAR(det_pow(std::fabs(x), y) / std::pow(std::fabs(x), y), 1.0, 1e-13);
    }
}

TEST(DetMath, SpecialValuesHaveFixedAnswers) {
    EXPECT_TRUE(std::isnan(det_sin(1e9)));
    EXPECT_TRUE(std::isfinite(det_sin(999999999.0)));
    EXPECT_FALSE(std::signbit(det_sin(-0.0)));
    EXPECT_EQ(det_cos(0.0), 1.0);
    EXPECT_EQ(det_atan2(-0.0, -1.0), 3.141592653589793);
    EXPECT_EQ(det_atan2(0.0, 0.0), 0.0);
    EXPECT_EQ(det_pow(-2.0, 3.0), -8.0);
    EXPECT_TRUE(std::isnan(det_pow(-2.0, 0.5)));
    EXPECT_TRUE(std::isinf(det_pow(2.0, 200.0)));
    EXPECT_EQ(det_pow(2.0, -200.0), 0.0);
    EXPECT_EQ(vec2_normalize({NAN, 0.0f}), (Vec2{1.0f, 0.0f}));
}

TEST(FloatToInt, IsDefinedForEveryFloat) {
    EXPECT_EQ(float_to_int(-2.9f), -2);
    for (const float value : {NAN, infinity, -infinity, 3e9f, -3e9f}) {
        EXPECT_EQ(float_to_int(value), unrepresentable_int);
    }
}

TEST(Bytes, ACountBeyondTheEndFailsAndSoDoesEveryLaterRead) {
    ByteWriter writer;
    writer.write_counted(std::vector<int>{4, 5});
    writer.write(std::uint32_t{0xFFFFFFFF});
    writer.write(7);
    const Bytes bytes = writer.take();

    ByteReader reader(bytes);
    std::vector<int> numbers;
    int last = 0;
    EXPECT_TRUE(reader.read_counted(numbers));
    EXPECT_FALSE(reader.read_counted(numbers));
    EXPECT_FALSE(reader.read(last));
    EXPECT_EQ(numbers, (std::vector<int>{4, 5}));
}

TEST(Text, SanitisingCountsLeadingSpacesAgainstTheLimit) {
    EXPECT_EQ(text_sanitize("  a\tb\xC3\xA9 cd", 5), "ab");
    EXPECT_EQ(text_sanitize("   ", 10), "");
}

TEST(Text, AFixedBufferAlwaysEndsInZero) {
    std::array<char, 4> buffer{'x', 'x', 'x', 'x'};
    EXPECT_EQ(text_stored(buffer), "xxxx");
    text_store(buffer, "abcdef");
    EXPECT_EQ(text_stored(buffer), "abc");
}
