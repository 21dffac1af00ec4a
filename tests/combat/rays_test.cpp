// Rays, the attacks that are cast as rays, and the aim guide.
#include "combat/rays.hpp"

#include <limits>

#include "combat/aim_preview.hpp"
#include "combat/room.hpp"

namespace {

using Rays = Room;
using AimGuide = Room;

// An infinite or NaN start, or a NaN angle, must still end in a line of at most nine points, which
// is the start, the end and the seven bends at which polyline_bounce stops.
TEST_F(Rays, EndForAnyStartAndDirection) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float x : {5.0f, 320.0f, 1e12f, infinity, nan}) {
        for (const float angle : {0.0f, 1.0f, nan}) {
            const Vec2 start = step_out_of_wall(world.stage, {x, x}, angle);
            const Vec2 end = ray_cast(world.stage, start, vec2_from_angle(angle), infinity);
            EXPECT_LE(polyline_bounce(world.stage, start, end * 3.0f, 1000).count, 9U);
        }
    }
    // The left wall covers x from 0 to 16, so a start at 11 comes out one pixel past its face. A
    // start at -50 is moved too, but stays outside the stage.
    EXPECT_EQ(step_out_of_wall(world.stage, {11.0f, 100.0f}, 0.0f).x, 17.0f);
    EXPECT_EQ(step_out_of_wall(world.stage, {-50.0f, 100.0f}, 0.0f).x, -32.0f);
}

TEST_F(Rays, BounceOffWallsCornersAndSlopes) {
    // Tiles are 16 px wide, so the lone block spans 16 to 32 both ways. Crossing x = 16 flips the
    // x speed, crossing y = 16 flips the y speed, and passing through the corner at (16, 16) flips
    // both.
    constexpr std::string_view rows[] = {"      ", " #    ", "    w ", "######"};
    stage_parse(world.stage, rows);
    const Stage& stage = world.stage;
    EXPECT_EQ(bounce_velocity(stage, {15, 20}, {17, 21}, {2, 1}), (Vec2{-2, 1}));
    EXPECT_EQ(bounce_velocity(stage, {20, 15}, {22, 17}, {2, 1}), (Vec2{2, -1}));
    EXPECT_EQ(bounce_velocity(stage, {15, 15}, {17, 17}, {2, 1}), (Vec2{-2, -1}));
    // The slope tile spans x from 64 to 80 and y from 32 to 48, and its diagonal face runs through
    // (72, 40). It turns a move to the right into a move straight up.
    EXPECT_LT(vec2_distance(bounce_velocity(stage, {71, 40}, {73, 40}, {2, 0}), {0, -2}), 0.01f);
}

TEST_F(Rays, BentLineKeepsItsLengthAndBendsOnlyAsOftenAsAsked) {
    for (const int bounces : {0, 1, 3, 20}) {
        // The line drops 5000 px in a room 288 px high, enough to meet a wall 17 times. Asking for
        // 20 bounces therefore shows the limit of seven, and the last piece carries what is left
        // of the length on through the wall.
        const BentLine line = polyline_bounce(world.stage, {320, 160}, {320, 5160}, bounces);
        ASSERT_EQ(line.count, 2U + std::min(bounces, 7));
        float length = 0.0f;
        for (std::size_t i = 1; i < line.count; ++i) {
            length += vec2_distance(line.points()[i - 1], line.points()[i]);
        }
        EXPECT_NEAR(length, 5000.0f, 0.1f);
    }
}

TEST_F(Rays, BeamsPiecesStayPutWhileItsStartFollowsTheHand) {
    equip(me, ItemKind::trinket, {trinket_ricochet, trinket_ricochet});
    fire(weapon_blaster, 1.0f);
    // The pieces are not listed in firing order: the one that starts at the hand is live[2], while
    // live[0] is a later piece that has already bent and ends beyond the left wall.
    ASSERT_EQ(live.size(), 3U);
    EXPECT_EQ(live[0].ricochet_count, 1);
    EXPECT_LT(live[0].tail.x, left_wall);
    EXPECT_GE(live[1].tail.x, right_wall);
    const Vec2 bend = live[0].head;

    // Only the piece based at the hand may follow this move. The bend was fixed when the beam was
    // fired.
    stand({300.0f, 100.0f}, 0.0f);
    advance(2);
    EXPECT_EQ(live[0].head, bend);
    EXPECT_EQ(live[2].base, hand());
    EXPECT_EQ(live[2].hits_left, 0);
}

TEST_F(Rays, CrackExplodesAtTheEndOfItsLastPiece) {
    equip(me, ItemKind::trinket, {trinket_ricochet});
    stand({right_wall - 50.0f, 160.0f}, 0.0f);
    fire(weapon_whip, 1.0f);
    // The blast waits in pending as soon as the whip is fired, so no tick is needed before reading
    // it.
    const Projectile& blast = world.projectiles.pending.at(0);
    // The lash meets the wall and runs back, so its end lies 127 px before the wall instead of
    // beyond it. The damage is the charged whip's 46 at the first level, times 1.25.
    EXPECT_NEAR(blast.head.x, right_wall - 127.0f, 1.1f);
    EXPECT_EQ(blast.damage, 46.0f * 1.25f);
}

TEST_F(Rays, YankingHookStopsAtABodyAndIsLatchedByItsHit) {
    fighter_set_centre(enemy, hand() + Vec2{80.0f, 0.0f});
    fire(weapon_grapple, 1.0f);
    // The hook reaches the body within the firing call, but it latches only when the next update
    // deals its hit.
    EXPECT_TRUE(box_contains(enemy, shot().head));
    EXPECT_FALSE(shot().latched);
    advance();
    EXPECT_TRUE(shot().latched);
}

TEST_F(AimGuide, EndsWhereTheAttackDoes) {
    const std::pair<WeaponId, float> attacks[] = {{weapon_bow, 0.5f},
                                                  {weapon_bolter, 0.0f},
                                                  {weapon_blaster, 1.0f},
                                                  {weapon_grapple, 1.0f},
                                                  {weapon_rocket_launcher, 0.0f}};
    for (const auto& [weapon, charge] : attacks) {
        SCOPED_TRACE(weapon_table[weapon].name);
        // shot() returns the oldest projectile, so one left from the previous weapon would be
        // measured instead.
        live.clear();
        stand({right_wall - 180.0f, 120.0f}, -0.2f);
        equip(me, ItemKind::weapon, {weapon});
        me.charge = charge;
        // The preview reads the fighter's weapon and charge, so both are set before it, and it is
        // taken before firing changes the world.
        const Vec2 foreseen = aim_preview(world, me).at(0).points.back();

        fire(weapon, charge);
        // The projectile has to be read while it still exists, because shot() throws once the list
        // is empty.
        advance_until([&] { return shot().latched || shot().velocity == Vec2{}; });
        // A beam's far end is its tail, while the other attacks lead with their head.
        const Vec2 end = projectile_kind(shot()) == AttackKind::beam ? shot().tail : shot().head;
        EXPECT_LT(vec2_distance(end, foreseen), 10.0f);
    }
}

TEST_F(AimGuide, MarksABlastOnlyWhereItCanSeeTheEnd) {
    equip(me, ItemKind::weapon, {weapon_rocket_launcher});
    EXPECT_EQ(aim_preview(world, me).at(0).circle_radius, 28.0f);

    // From x = 40 the far wall is more than 500 px away, so the path is cut at 384 px and has no
    // blast circle. From the middle of the room the wall was near enough for one.
    stand({40.0f, 160.0f}, 0.0f);
    const AimPath cut = aim_preview(world, me).at(0);
    EXPECT_EQ(cut.circle_radius, 0.0f);
    EXPECT_NEAR(vec2_distance(cut.points.front(), cut.points.back()), 384.0f, 0.1f);

    equip(me, ItemKind::weapon, {weapon_grenade_launcher});
    EXPECT_EQ(aim_preview(world, me).at(0).circle_radius, 0.0f);
}

TEST_F(AimGuide, ShowsALineForEachCopyAndNoneForWhatCannotFly) {
    EXPECT_TRUE(aim_preview(world, me).empty());
    equip(me, ItemKind::weapon, {weapon_sword});
    EXPECT_TRUE(aim_preview(world, me).empty());
    // The sword has a line only when charged, so the charge is put back to zero for the checks
    // that follow.
    me.charge = 1.0f;
    EXPECT_EQ(aim_preview(world, me).size(), 1U);
    me.charge = 0.0f;

    // With the boomerang still out there is no line, whereas a grapple that is out keeps its line.
    fire(weapon_boomerang);
    EXPECT_TRUE(aim_preview(world, me).empty());
    live.clear();
    fire(weapon_grapple);
    EXPECT_EQ(aim_preview(world, me).size(), 1U);
    live.clear();

    equip(me, ItemKind::trinket, {trinket_splitter});
    fire(weapon_vacuum);
    const std::vector<AimPath> cones = aim_preview(world, me);
    // The sizes are compared before the loop because it indexes both lists together, and cone i
    // must match projectile i in angle and in range.
    ASSERT_EQ(cones.size(), live.size());
    ASSERT_GT(cones.size(), 1U);
    for (std::size_t i = 0; i < cones.size(); ++i) {
        const Vec2 axis = cones[i].points[1] - cones[i].points[0];
        EXPECT_NEAR(vec2_angle(axis), live[i].aim_angle, 0.001f);
        EXPECT_NEAR(vec2_length(axis), live[i].range, 0.01f);
    }
}

}  // namespace
