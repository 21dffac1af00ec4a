/*
 * Checks the colours, animations and weapon movements that are worked out from a fighter's or
 * projectile's state. Each test sets the fields by hand and calls the function directly, with no
 * ticks in between, so the expected numbers follow from those fields alone. State set early in a
 * test stays set, and later checks often build on it.
 */
#include "present/scene/looks.hpp"

#include <gtest/gtest.h>

#include "present/player_colors.hpp"
#include "present/scene/body.hpp"
#include "present/scene/weapon_feel.hpp"
#include "scene_test.hpp"

namespace {

TEST_F(SceneTest, SandboxShowsOwnChoicesAloneAndDimsThoseWhoCannotFight) {
    Match& match = world.match;
    match.colors = {2, 3};
    match.fashion = {5};
    rig.own_color = 4;
    rig.own_fashion = 6;
    EXPECT_EQ(fighter_color(view, 1), player_color(3));

    match.phase = MatchPhase::sandbox;
    fighter.pvp = false;
    duel.target.pvp = true;
    EXPECT_EQ(fighter_color(view, 0), player_color(2));
    // The target may fight, but the fighter at slot 0 may not, and that is enough to dim the
    // other. Slot 0 itself keeps its full colour.
    EXPECT_EQ(fighter_color(view, 1), color_scale_rgb(player_color(3), 0.4f));
    EXPECT_EQ(fighter_fashion(view, 0), 5);
    fighter.pvp = true;
    EXPECT_EQ(fighter_color(view, 1), player_color(3));

    // Alone in the sandbox, the fighter shows the player's own choices, not those of the match.
    world.count = 1;
    EXPECT_EQ(fighter_color(view, 0), player_color(4));
    EXPECT_EQ(fighter_fashion(view, 0), 6);
    rig.own_color = no_color;
    EXPECT_EQ(fighter_color(view, 0), color_white);
}

TEST_F(SceneTest, ProjectileColourSlidesToItsNewOwnerAndGreysAsItWeakens) {
    world.match.colors = {0, 1};
    // At age 1.175 the change of owner is 0.175 old, so the colour is caught on its way between
    // the two.
    Projectile taken = {.owner_change_age = 1.0f, .age = 1.175f, .owner = 1, .previous_owner = 0};
    EXPECT_NEAR(entity_color(view, taken).r, 0.7f, 1e-5f);
    taken.age = 2.0f;
    taken.secondary = true;
    EXPECT_NEAR(entity_color(view, taken).r, 0.2f, 1e-5f);

    constexpr Color red = {0.9f, 0.0f, 0.0f};
    // A strength above 1 adds nothing: the colour comes back unchanged.
    EXPECT_EQ(color_fade(red, 1.5f), red);
    // 0.5 to the power 1.5 is 0.353553. Red moves that far from the grey of 0.3, the mean of its
    // channels, towards 0.9, and is then darkened by 0.15 + 0.85 * 0.353553 = 0.450520.
    EXPECT_NEAR(color_fade(red, 0.5f).r, (0.3f + 0.6f * 0.353553f) * 0.450520f, 1e-5f);
    EXPECT_NEAR(color_fade(red, 0.0f).g, 0.3f * 0.15f, 1e-5f);
}

TEST_F(SceneTest, BodyPlaysTheAnimationOfItsMostPressingState) {
    AnimPlayer& player = sheets.players[0];
    // The states below pile up, so each new one has to win over those still set before it. A
    // facing of -1 means that the picture is mirrored.
    const auto expect = [&](std::string_view animation, float facing) {
        fighter_anim_update(fighter, player);
        EXPECT_EQ(player.current, animation);
        EXPECT_NE(animation_find(*player.sheet, animation), nullptr) << animation;
        EXPECT_EQ(body_pose_make(view, sheets, fighter).params.scale.x, facing) << animation;
    };
    fighter.facing_left = true;
    fighter.on_ground = false;
    fighter.vy = 0.0f;
    expect("Fall", -1.0f);
    fighter.vy = -1.0f;
    expect("Jump", -1.0f);
    fighter.on_ground = true;
    fighter.vx = -40.0f;
    expect("Idle", -1.0f);
    fighter.vx = -40.5f;
    // Walking needs a speed above 40, as exactly 40 is still idle. The sheet has its own leftward
    // walk, so this one is not mirrored although the fighter faces left.
    expect("Walk Left", 1.0f);
    fighter.crouched = true;
    expect("Crawl Left", 1.0f);
    fighter.vx = 20.0f;
    expect("Crouch", -1.0f);
    fighter.rolling = true;
    expect("Roll", -1.0f);
    fighter.wall_side = -1;
    expect("Slide", 1.0f);
    fighter.wall_kick_timer = 0.1f;
    expect("Kick", 1.0f);
    fighter.tumbling = true;
    expect("Hurt", -1.0f);
}

TEST_F(SceneTest, StrideFollowsDistanceAndSurvivesTurningRound) {
    AnimPlayer& player = sheets.players[0];
    for (const float speed : {-120.0f, 240.0f}) {
        fighter.vx = speed;
        fighter_anim_update(fighter, player);
    }
    // Speeds count without their sign: 120 and 240 add up to 360 / 420 = 6/7, and the switch from
    // left to right does not start the walk again.
    EXPECT_FLOAT_EQ(player.time, 6.0f / 7.0f);
    fighter.crouched = true;
    fighter_anim_update(fighter, player);
    // Crawling is another stride, so its time begins anew: 240 / 300 = 4/5.
    EXPECT_FLOAT_EQ(player.time, 4.0f / 5.0f);
}

TEST_F(SceneTest, OnlyASlowWeaponDimsAndReloadsThroughUpright) {
    const auto cooldown_set = [&](float share) {
        fighter.cooldowns[0] = share * fighter_weapon_stats(fighter, 0).cooldown;
    };
    cooldown_set(1.0f);
    EXPECT_EQ(cooldown_tint_apply(fighter, 0, color_white), color_white);

    equip(fighter, ItemKind::weapon, {weapon_shotgun});
    cooldown_set(2.0f);
    // Twice the full cooldown dims no further than 0.35.
    EXPECT_FLOAT_EQ(cooldown_tint_apply(fighter, 0, color_white).r, 0.35f);

    // The weapon is level early in the reload, fully tilted at a share of 0.4 and level again when
    // ready.
    for (const auto& [share, tilt] : {std::pair{0.9f, 0.0f}, {0.4f, 1.0f}, {0.0f, 0.0f}}) {
        cooldown_set(share);
        DrawParams params = {.rotation = 3.0f};
        reload_tilt_apply(fighter, 0, params);
        // Upright is 3 * half_pi, about 4.71, so a weapon pointing left at 3.0 takes the short way
        // up.
        EXPECT_NEAR(params.rotation, mix(3.0f, 3.0f * half_pi, tilt), 1e-4f) << share;
        EXPECT_NEAR(params.position.y, 5.0f * tilt, 1e-4f) << share;
    }
}

TEST(WeaponKick, EasesOutToItsPeakAndDecays) {
    Fighter fighter;
    fighter.kick_from = -1.0f;
    fighter.kick_to = 1.0f;
    // Halfway to the peak at 0.1, the ease has covered 1 - 0.5 * 0.5 = 0.75 of the way from -1 to
    // 1, which is 0.5. After the peak the angle sinks back towards 0.
    for (const auto& [clock, angle] :
         {std::pair{0.0f, -1.0f}, {0.05f, 0.5f}, {0.1f, 1.0f}, {0.2f, 0.304007f}}) {
        fighter.shot_clock = clock;
        EXPECT_NEAR(weapon_kick_angle(fighter), angle, 1e-5f) << clock;
    }
}

}  // namespace
