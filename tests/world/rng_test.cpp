/*
 * Pins one known draw of the random generator and checks the range of unit values and picks over a
 * thousand rounds.
 */
#include "world/rng.hpp"

#include <gtest/gtest.h>

TEST(Rng, KnownDrawsAndTheFixedPointAtZero) {
    std::uint32_t state = 1;
    EXPECT_EQ(rng_next(state), 270369U);
    EXPECT_EQ(state, 270369U);

    // The largest draw keeps 24 bits, so a unit value never reaches 1.
    EXPECT_LT(static_cast<float>(0xFFFFFFFFU >> 8) * 0x1p-24f, 1.0f);
    state = 0x9e3779b9;
    for (int draw = 0; draw < 1000; ++draw) {
        const float unit = rng_unit(state);
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
        ASSERT_LT(rng_pick(state, 3), 3);
    }

    // Zero leads back to itself, so a generator started from it would give nothing but zeros.
    state = 0;
    EXPECT_EQ(rng_next(state), 0U);
    EXPECT_EQ(rng_unit(state), 0.0f);
}
