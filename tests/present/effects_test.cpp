/*
 * Checks the short-lived effects by stepping them tick by tick and looking at their state or at
 * the quads they would draw. No window is opened: a plain Renderer gathers the vertices. The
 * expected values follow from 60 ticks to the second.
 */
#include "present/effects.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "fixtures.hpp"

namespace {

constexpr Color red = {1, 0, 0};

void ticks_pass(Effects& effects, int ticks) {
    for (int i = 0; i < ticks; ++i) effects_update(effects);
}

TEST(Effects, BurstsStayInTheirConePushOutTheOldestAndDie) {
    Effects effects;
    // A white particle that would live longest goes in first, so the colour check below fails
    // unless the oldest is pushed out.
    particles_burst(effects, {}, 0, color_white, {.life = 9, .count = 1});
    particles_burst(
        effects, {}, 1, red,
        {.angle_offset = 0.5f, .life = 1, .speed = 100, .spread = 0.25f, .count = 1000});
    ASSERT_EQ(effects.particles.size(), max_effects);
    for (const Particle& particle : effects.particles) {
        ASSERT_EQ(particle.color, red);
        // The direction 1 plus the offset 0.5 is the middle of the cone, and the spread reaches
        // 0.25 to either side.
        ASSERT_NEAR(vec2_angle(particle.velocity), 1.5f, 0.251f);
        ASSERT_NEAR(vec2_length(particle.velocity), 70, 30.1f);
    }
    ticks_pass(effects, 23);
    EXPECT_EQ(effects.particles.size(), max_effects);
    // That makes 61 ticks, one more than the particles' longest life of a second.
    ticks_pass(effects, 38);
    EXPECT_TRUE(effects.particles.empty());
}

TEST(Effects, ParticlesAreDrawnBetweenTicksShrunkAndFaded) {
    Effects effects;
    effects.particles.push_back(
        {.color = red, .position = {100, 100}, .velocity = {600, 0}, .gravity = 7200});
    // One tick moves it 600 / 60 = 10 px right. Gravity adds 7200 / 60 = 120 px/s, and so 2 px
    // down. Halfway between the ticks it is drawn round (105, 101), and half its life left makes
    // the size 4 instead of 8.
    effects_update(effects);
    Particle& particle = effects.particles[0];
    particle.size = 8;
    particle.life = 0.5f;
    Renderer renderer;
    effects_draw(effects, renderer, {}, 0.5f);
    ASSERT_EQ(quad_count(renderer), 5);
    EXPECT_BOX(quad_box(renderer, 0), 102, 98, 6, 1);
    EXPECT_BOX(quad_box(renderer, 4), 103, 99, 4, 4);
    EXPECT_EQ(renderer.vertices.front().color, color_pack({1, 0, 0, 0.5f}));
    EXPECT_EQ(renderer.vertices.back().color, color_pack({0, 0, 0, 0.5f}));
}

TEST(Effects, MuzzleFlashIsACrossThatLastsAFewTicks) {
    Effects effects;
    muzzle_flash_add(effects, {.position = {100, 100}, .size = 1});
    Renderer renderer;
    effects_draw(effects, renderer, {}, 1);
    EXPECT_BOX(quad_box(renderer, 0), 98.4f, 97, 16, 6);
    // The negative width means that this quad is turned: it runs from 101.5 back to 98.5.
    EXPECT_BOX(quad_box(renderer, 1), 101.5f, 96, -3, 8);
    ticks_pass(effects, 4);
    EXPECT_TRUE(effects.muzzle_flashes.empty());
}

TEST(Effects, AfterimagesAreLeftEveryOtherTickAndFade) {
    const Sheet sheet = {{{.name = "A", .layer_tracks = {{{}}}}}};
    Effects effects;
    // Of three calls in successive ticks, the middle one leaves nothing.
    for (int tick = 0; tick < 3; ++tick) {
        afterimage_add(effects, 0, {&sheet, "A"});
        effects_update(effects);
    }
    Renderer renderer;
    afterimages_draw(effects, renderer, {});
    ASSERT_EQ(quad_count(renderer), 2);
    EXPECT_EQ(renderer.vertices[0].color, color_pack({1, 1, 1, 0.35f}));
}

TEST(Effects, DamageNumbersGrowAndShakeWithTheDamage) {
    // Each case is damage, size and jitter. The pairs 15 and 16, 45 and 46, 362 and 363 stand on
    // both sides of a step in size, and the last case shows that size stops at 5 while jitter goes
    // on.
    const std::tuple<int, float, float> cases[] = {
        {-5, 1, 0},  {15, 1, 0},  {16, 2, 0},  {32, 2, 2},  {45, 2, 2},     {46, 3, 2},
        {100, 3, 4}, {128, 4, 6}, {362, 4, 8}, {363, 5, 8}, {99999, 5, 24},
    };
    for (const auto& [damage, size, jitter] : cases) {
        Effects effects;
        damage_number_add(effects, damage, 0, {}, red);
        const FloatingText& number = effects.floating_texts.at(0);
        EXPECT_EQ(number.text, std::to_string(damage));
        EXPECT_EQ(number.size, size) << damage;
        EXPECT_EQ(number.jitter, jitter) << damage;
        // Larger numbers start higher: size 1 at -14, size 5 at -38.
        EXPECT_EQ(number.position.y, -6 * size - 8) << damage;
    }
}

TEST(Effects, QuickHitsOfOneAttackerOnOneVictimAddUp) {
    Effects effects;
    damage_number_add(effects, 10, 1, {}, red);
    damage_number_add(effects, 1, 2, {}, red);
    damage_number_add(effects, 2, 1, {}, color_white);
    ticks_pass(effects, 12);
    // Twelve ticks after the 10 this still joins it, and the sum 15 moves to the end of the list.
    // The 2 stays apart for its colour, the 1 for its other number. Eighteen ticks later the 7
    // starts anew.
    damage_number_add(effects, 5, 1, {}, red);
    ticks_pass(effects, 18);
    damage_number_add(effects, 7, 1, {}, red);
    std::string shown;
    for (const FloatingText& number : effects.floating_texts) shown += number.text + " ";
    EXPECT_EQ(shown, "1 2 15 7 ");

    // Added to the 7, this would overflow an int, so the sum has to stop at INT_MAX.
    damage_number_add(effects, INT_MAX, 1, {}, red);
    EXPECT_EQ(effects.floating_texts.back().damage, INT_MAX);
}

TEST(Effects, MeterRemembersThreeSecondsUnlessCleared) {
    Effects effects;
    dps_sample_add(effects, 30);
    ticks_pass(effects, 179);
    dps_sample_add(effects, 60);
    // Both samples count: (30 + 60) / 3 s. Two ticks later the first is older than three seconds,
    // which leaves 60 / 3.
    EXPECT_EQ(dps_compute(effects), 30.0f);
    ticks_pass(effects, 2);
    EXPECT_EQ(dps_compute(effects), 20.0f);
    effects_clear(effects);
    EXPECT_EQ(dps_compute(effects), 0.0f);
    // Clearing drops the samples but doesn't turn back the clock.
    EXPECT_EQ(effects.tick, 181);
}

TEST(Effects, ShakeIsBoundedAndDiesDown) {
    Effects effects;
    shake_add(effects, 100);
    // A NaN must neither wipe out the shake that is there nor spread into the samples.
    shake_add(effects, NAN);
    float furthest = 0;
    for (int i = 0; i < 1000; ++i)
        furthest = std::max(furthest, std::fabs(shake_sample(effects).y));
    EXPECT_NEAR(furthest, 5.5f, 0.5f);
    ticks_pass(effects, 37);
    EXPECT_EQ(shake_sample(effects), Vec2{});
}

}  // namespace
