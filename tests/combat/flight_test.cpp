// Projectiles in the air, and what walls do to them.
#include "combat/room.hpp"
#include "world/stage/query.hpp"

namespace {

using Flight = Room;

TEST_F(Flight, FastestBulletCannotSkipAPlatformButAWispPassesIt) {
    for (int column = 1; column < 39; ++column) set_tile(column, 14, TileKind::platform);
    stand({320.0f, 160.0f}, half_pi);
    fire(weapon_uzi);
    // At sixty ticks a second this is 100 units in a single tick, so the bullet starts above the
    // platform and would end below it. Checking the end point alone would miss the hit.
    shot().velocity = {0.0f, 6000.0f};
    advance();
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(cues.heard(SoundId::impact_bullet), 1);

    input_set_aim(me.input, {320.0f, 1000.0f});
    fire(weapon_grimoire);
    // The wait is the check: a wisp stopped by the platform would not get down to 250.
    advance_until([&] { return shot().head.y > 250.0f; });
}

TEST_F(Flight, RicochetReflectsAndRenewsALife) {
    stand({right_wall - 60.0f, 160.0f}, 0.5f);
    fire(weapon_blaster);
    shot().ricochets_left = 1;
    const Vec2 velocity = shot().velocity;
    advance_until([&] { return shot().ricochets_left == 0; });
    EXPECT_EQ(shot().velocity, (Vec2{-velocity.x, velocity.y}));
    // The clock is set to the age at the start of the bouncing tick, and the shot's life is
    // counted from there again.
    EXPECT_EQ(shot().clock, shot().age_prev);
    advance_until_gone();
}

TEST_F(Flight, ArrowSticksInAWallButShattersOnABlock) {
    stand({right_wall - 80.0f, 160.0f}, 0.0f);
    fire(weapon_bow);
    advance_until([&] { return shot().latched; });
    // The arrow stops just short of the surface, with its head still in open space, and has no
    // hits left to deal.
    EXPECT_FALSE(stage_point_solid(world.stage, shot().head));
    EXPECT_EQ(shot().hits_left, 0);
    // A stuck arrow stays for about two and a half seconds. On a block it is gone within fifteen
    // ticks of being fired.
    EXPECT_NEAR(advance_until_gone(), 150, 1);

    for (int row = 1; row < 19; ++row) set_tile(38, row, TileKind::block);
    fire(weapon_bow);
    EXPECT_LT(advance_until_gone(), 15);
}

TEST_F(Flight, BoltCrawlsAlongTheFloorOverAStepAndUpTheWall) {
    set_tile(35, 18, TileKind::solid);
    stand({460.0f, floor - 30.0f}, 0.8f);
    fire(weapon_bolter);
    advance_until([&] { return shot().latched; });

    advance_until([&] {
        // A short probe from the head to the side the bolt crawls on. Finding solid stage there
        // shows that it still hugs the surface, and a head above 200 shows that it has left the
        // floor for the wall.
        const Vec2 toward_surface =
            vec2_from_angle(shot().angle + shot().crawl_side * half_pi, 4.0f);
        return shot().head.y < 200.0f &&
               stage_point_solid(world.stage, shot().head + toward_surface);
    });
    EXPECT_NEAR(shot().head.x, right_wall - 1.0f, 1.0f);
    EXPECT_NEAR(vec2_length(shot().velocity), 260.0f, 0.01f);
}

TEST_F(Flight, BoomerangHoversAndComesHomeAndTheSmallOneTurnsAtAWall) {
    fire(weapon_boomerang, 1.0f);
    advance_until([&] { return shot().velocity == Vec2{}; });
    // The hover lasts 72 ticks, or 1.2 seconds, before the boomerang is called home.
    EXPECT_NEAR(advance_until([&] { return shot().recalled; }), 72, 1);
    Vec2 last;
    // The place is noted before each tick because the shot can no longer be read once it is gone.
    for (; !live.empty(); advance()) last = shot().head;
    EXPECT_LT(vec2_distance(last, hand()), 10.0f);

    stand({right_wall - 60.0f, 160.0f}, 0.0f);
    fire(weapon_boomerang);
    EXPECT_LT(advance_until([&] { return shot().recalled; }), 8);
}

TEST_F(Flight, ReturningBoomerangIsLostBehindAWallUnlessItCanRicochet) {
    for (const int ricochets : {0, 1}) {
        // Removes the wall that the pass before put up, so that the new boomerang can fly out.
        for (int row = 1; row < 19; ++row) set_tile(23, row, TileKind::empty);
        fire(weapon_boomerang);
        advance_until([&] { return shot().recalled; });
        for (int row = 1; row < 19; ++row) set_tile(23, row, TileKind::solid);
        shot().ricochets_left = ricochets;

        bool flew_on = false;
        for (; !live.empty(); advance()) {
            // Column 23 ends at 24 tiles, so this keeps the boomerang on the far side of the wall
            // for as long as it lives.
            EXPECT_GE(shot().head.x, 24.0f * tile_size);
            // A return that bounces off the wall is no longer recalled, which tells flying on from
            // simply vanishing there.
            flew_on = flew_on || !shot().recalled;
        }
        EXPECT_EQ(flew_on, ricochets > 0);
    }
}

TEST_F(Flight, BallStaysOnItsChainAndVanishesWithItsWeapon) {
    stand({320.0f, 60.0f}, 0.0f);
    fire(weapon_flail, 1.0f);
    float longest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        advance();
        longest = std::max(longest, vec2_distance(shot().head, hand()));
    }
    // The tolerance works both ways: the ball must reach the chain's full 150 and must not pass
    // it.
    EXPECT_NEAR(longest, 150.0f, 0.01f);

    equip(me, ItemKind::weapon, {weapon_sword});
    EXPECT_EQ(advance_until_gone(), 1);
}

TEST_F(Flight, GrenadeBouncesLowerEachTimeAndRollsToRest) {
    stand({100.0f, floor - 40.0f}, 1.0f);
    fire(weapon_grenade_launcher);
    // A long life keeps the grenade from going off during the four seconds of rolling below.
    shot().life = 10.0f;
    float falling = 0.0f;
    for (; shot().velocity.y > 0.0f; advance()) falling = shot().velocity.y;
    // Gravity is added before the bounce in the same tick. After falling at 100, the speed at
    // impact is 100 + 12.5 and the rebound is -0.55 * 112.5, about -61.9.
    EXPECT_NEAR(shot().velocity.y, -0.55f * (falling + 750.0f * tick_time), 0.01f);

    advance(240);
    EXPECT_TRUE(shot().grounded);
    EXPECT_EQ(shot().velocity, Vec2{});
    EXPECT_NEAR(shot().head.y, floor - 3.0f, 0.02f);
}

TEST_F(Flight, HookLatchesOnAWallAndIsReeledInWithoutOne) {
    fire(weapon_grapple);
    advance_until([&] { return shot().recalled; });
    advance_until_gone();

    for (const float charge : {0.0f, 1.0f}) {
        stand({right_wall - 100.0f, 160.0f}, 0.0f);
        fire(weapon_grapple, charge);
        // A charged hook is latched as soon as it is fired, while an uncharged one still has to
        // fly to the wall. Both must end up equally long and hold for ten seconds.
        EXPECT_EQ(shot().latched, charge > 0.0f);
        advance(600);
        EXPECT_TRUE(shot().latched);
        EXPECT_NEAR(shot().length, 104.0f, 4.5f);
        live.clear();
    }
}

TEST_F(Flight, MineRestsAndBeepsOnlyInItsLastSeconds) {
    fire(weapon_mine, 1.0f);
    // Eleven seconds must pass in silence; the beeps counted below all fall between then and the
    // explosion.
    advance(11 * 60);
    EXPECT_EQ(shot().velocity, Vec2{});
    EXPECT_EQ(cues.heard(SoundId::beep), 0);
    advance_until([&] { return cues.heard(SoundId::explosion) == 1; });
    EXPECT_GE(cues.heard(SoundId::beep), 8);
}

TEST_F(Flight, RocketSpeedsUpToItsLimit) {
    stand({40.0f, 160.0f}, 0.0f);
    fire(weapon_rocket_launcher, 1.0f);
    advance(30);
    EXPECT_NEAR(shot().velocity.x, 60.0f + 300.0f, 0.01f);
    advance(30);
    // Half a second added 300, so another would give 660 without a limit. The rocket is held at 60
    // * 7.2 = 432.
    EXPECT_NEAR(shot().velocity.x, 60.0f * 7.2f, 0.01f);
}

TEST_F(Flight, WispOrbitsUntilLetGoThenTurnsTowardTheAim) {
    hold(me, {Action::attack});
    fire(weapon_grimoire);
    advance(200);
    EXPECT_NEAR(vec2_distance(shot().head, box_centre(me)), 18.0f, 0.5f);

    projectiles_release_held(world.projectiles, me);
    advance();
    const float launch_angle = shot().angle;
    EXPECT_NEAR(launch_angle, 0.0f, 0.3f);
    input_set_aim(me.input, {320.0f, -1000.0f});
    advance(12);
    // The aim now points far up, and twelve ticks are 0.2 seconds, so at 1.75 radians a second the
    // wisp turns by 0.35 and no further.
    EXPECT_NEAR(shot().angle, launch_angle - 1.75f * 0.2f, 0.001f);
}

}  // namespace
