/*
 * Moves bodies through small maps written as text and compares where they stop, what speed is left
 * and whether they stand. A character is a cell of 16 px and y grows downward, so the expected
 * numbers follow from cell edges and the body's 12 by 24 box. Most tests move a body for one tick,
 * and the object tests at the end update a whole world instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/stage.hpp"
#include "world/stage/collision.hpp"
#include "world/stage/objects.hpp"
#include "world/stage/query.hpp"

namespace {

// The speed that gravity adds in one tick. Walking bodies get it so that they press on the floor
// and the move can find the ground again.
constexpr float gravity_step = 1000.0f * tick_time;  // px/s

// Places a body by its feet, the bottom centre of its box, which lies 6 px from either side and 24
// px below the top.
Body body_at(Vec2 feet, Vec2 velocity, bool on_ground = false) {
    Body body;
    static_cast<Box&>(body) = {feet.x - 6.0f, feet.y - 24.0f, 12.0f, 24.0f};
    body_set_velocity(body, velocity);
    body.on_ground = on_ground;
    return body;
}

// Takes the body by value, so a test can move the same starting body several times.
Body moved(const Stage& stage, Body body) {
    stage_move_body(stage, body);
    return body;
}

Vec2 feet_of(const Body& body) {
    return box_bottom_centre(body);
}

TEST(StageQuery, WallsSlopesAndPlatformsAreToldApart) {
    const Stage stage = stage_of({"......",  //
                                  "=Bw~F."});
    // The second row spans y 16 to 32. A platform is solid in its upper half only, thus at 23.9
    // but not at 24, and is never a wall. The slope's surface passes through (40, 24), and a point
    // exactly on it is still free. Whatever lies outside the map or is not a number counts as
    // wall.
    const struct {
        Vec2 point;
        bool wall;
        bool solid;
    } cases[] = {
        {{8, 8}, false, false},       {{8, 23.9f}, false, true}, {{8, 24}, false, false},
        {{24, 24}, true, true},       {{40, 24}, false, false},  {{40, 24.1f}, true, true},
        {{56, 24}, false, false},     {{72, 24}, false, false},  {{-0.1f, 8}, true, true},
        {{96, 8}, true, true},        {{8, -0.1f}, true, true},  {{NAN, 8}, true, true},
        {{8, -infinity}, true, true}, {{1e30f, 8}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(stage_point_wall(stage, c.point), c.wall);
        EXPECT_EQ(stage_point_solid(stage, c.point), c.solid);
    }
    EXPECT_FLOAT_EQ(stage_normal_at(stage, {40, 24}).x, -std::sqrt(0.5f));
    EXPECT_EQ(stage_normal_at(stage, {32, 24}), (Vec2{0, -1}));
    EXPECT_EQ(stage_normal_at(stage, {40, 8}), Vec2{});

    // Edges that merely meet do not touch: the box ends at y = 16, where the pit begins.
    EXPECT_FALSE(stage_box_touches(stage, TileKind::pit, {48, 0, 16, 16})) << "flush with it";
    EXPECT_TRUE(stage_box_touches(stage, TileKind::pit, {48, 0.1f, 16, 16}));
    EXPECT_TRUE(stage_box_touches(stage, TileKind::finish, {-1e9f, -1e9f, 2e9f, 2e9f}));
}

TEST(StageQuery, NearestOfStackedSlopesIsFound) {
    // At x = 8 the surfaces lie at y 8 and 40. From 24 both are 16 away and the first wins; from
    // 25 the lower one is nearer, 15 against 17. The right end, x = 16, no longer belongs to
    // either.
    const Stage stage = stage_of({"w", ".", "w"});
    EXPECT_EQ(stage_slope_at(stage, {8, 24}), &stage.slopes.front()) << "a tie";
    EXPECT_EQ(stage_slope_at(stage, {8, 25}), &stage.slopes.back());
    EXPECT_EQ(stage_slope_at(stage, {16, 25}), nullptr);
}

TEST(StageCollision, NoSpeedPassesThroughAWall) {
    const Stage stage = stage_of({".......",  //
                                  ".#####.",  //
                                  ".#...#.",  //
                                  ".#...B.",  //
                                  ".#...B.",  //
                                  ".#####.",  //
                                  "......."});
    // The room inside spans 32 to 80 on both axes. The feet therefore stop at 80 - 6 = 74 or 32 +
    // 6 = 38 sideways, at 80 on the floor, and at 32 + 24 = 56 under the ceiling, whatever the
    // speed.
    const std::pair<Vec2, Vec2> direction_and_feet[] = {
        {{1, 0}, {74, 68}}, {{-1, 0}, {38, 68}}, {{0, 1}, {56, 80}}, {{0, -1}, {56, 56}}};
    for (const auto& [direction, feet] : direction_and_feet) {
        for (const float speed : {1200.0f, 4500.0f, 100000.0f}) {
            const Body body = moved(stage, body_at({56, 68}, direction * speed));
            EXPECT_EQ(feet_of(body), feet);
            EXPECT_EQ(body_velocity(body), Vec2{});
        }
    }
}

TEST(StageCollision, NonFiniteVelocityIsHarmless) {
    const Stage stage = stage_of({"...", "...", "wy#"});
    for (const float speed : {NAN, infinity, -infinity, 1e11f, 1e30f}) {
        for (const Vec2 velocity : {Vec2{speed, 100}, Vec2{100, speed}, Vec2{speed, speed}}) {
            // The second move starts from wherever the first one ended. Only the body's width is
            // checked; no resulting position is promised for such speeds.
            const Body body = moved(stage, moved(stage, body_at({20, 30}, velocity, true)));
            EXPECT_EQ(body.w, 12.0f);
        }
    }
}

TEST(StageCollision, OneWaySurfacesHoldOnlyFromAbove) {
    const Stage platform = stage_of({".", ".", ".", "=", ".", "."});
    Stage arrow = stage_of({".", ".", ".", ".", ".", "."});
    // The lower surface is listed first, so landing at 48 shows that the highest one counts and
    // not the first found.
    arrow.oneway_boxes = {{0, 49, 16, 2}, {0, 48, 16, 2}};
    for (const Stage& stage : {platform, arrow}) {
        Body body = body_at({8, 46}, {0, 300});
        EXPECT_EQ(feet_of(moved(stage, body)).y, 48.0f);
        EXPECT_TRUE(moved(stage, body).on_ground);
        // Holding down lets the body fall through. Feet that are already below the surface, at 50,
        // are not caught either, and a body coming from below keeps its full speed.
        body.down_held = true;
        EXPECT_FALSE(moved(stage, body).on_ground);
        EXPECT_FALSE(moved(stage, body_at({8, 50}, {0, 300})).on_ground);
        EXPECT_EQ(moved(stage, body_at({8, 90}, {0, -2000})).vy, -2000.0f);
    }
}

TEST(StageCollision, SolidBoxBlocksFromOutsideAndLetsOutFromInside) {
    Stage stage = stage_of({".....", ".....", ".....", ".....", ".....", "....."});
    // The box spans x 30 to 50 and y 40 to 50. Coming from the left, the feet stop at 30 - 6 = 24,
    // from the right at 50 + 6 = 56. From below it is the head that stops, at 50.
    stage.solid_boxes = {{30, 40, 20, 10}};
    EXPECT_EQ(feet_of(moved(stage, body_at({22, 55}, {300, 0}))).x, 24.0f);
    EXPECT_EQ(feet_of(moved(stage, body_at({58, 55}, {-300, 0}))).x, 56.0f);
    EXPECT_EQ(feet_of(moved(stage, body_at({40, 38}, {0, 300}))).y, 40.0f);
    EXPECT_EQ(moved(stage, body_at({40, 76}, {0, -300})).y, 50.0f);
    // This body already overlaps the box. It keeps its speed on both axes, so it can leave instead
    // of being stuck.
    EXPECT_EQ(body_velocity(moved(stage, body_at({40, 55}, {300, 300}))), (Vec2{300, 300}));
}

TEST(StageCollision, WalkerStepsOntoALowLedgeOnly) {
    const Stage stage = stage_of({"...", "...", "...", ".##"});
    const auto walked = [&stage](float ledge_height, bool on_ground) {
        // The ledge's top is at y = 48 and its side at x = 16, just where the body's right edge
        // starts. A height of 11.5 is climbed without losing speed and 12 is not. In the air even
        // 8 blocks.
        return moved(stage, body_at({10, 48 + ledge_height}, {150, gravity_step}, on_ground));
    };
    EXPECT_EQ(walked(11.5f, true).vx, 150.0f);
    EXPECT_EQ(feet_of(walked(11.5f, true)).y, 48.0f);
    EXPECT_EQ(walked(12.0f, true).vx, 0.0f);
    EXPECT_EQ(walked(8.0f, false).vx, 0.0f);
}

TEST(StageCollision, WalkerCrossesAHillWithoutLeavingTheGround) {
    const Stage stage = stage_of({"................",  //
                                  "................",  //
                                  "......##........",  //
                                  "..vvvv##VVVV....",  //
                                  "################"});
    // Both directions are walked, so each side of the hill is climbed once and descended once.
    for (const auto& [start, speed] : {std::pair{10.0f, 150.0f}, std::pair{230.0f, -150.0f}}) {
        Body body = body_at({start, 64}, {}, true);
        float highest = 64.0f;
        for (int i = 0; i < 85; ++i) {
            // Upward speed left from the tick before is dropped, so gravity always presses the
            // body down onto the slope.
            body_set_velocity(body, {speed, std::max(body.vy, 0.0f) + gravity_step});
            stage_move_body(stage, body);
            ASSERT_TRUE(body.on_ground) << "at x " << body.x;
            ASSERT_EQ(body.vx, speed) << "at x " << body.x;
            highest = std::min(highest, feet_of(body).y);
        }
        // The smallest y is the highest point, here the flat top of the hill.
        EXPECT_EQ(highest, 32.0f);
        EXPECT_EQ(feet_of(body).y, 64.0f);
    }
}

TEST(StageCollision, SteepSlopeAndTheBackOfARampAreWalls) {
    const Stage stage = stage_of({".......",  //
                                  ".......",  //
                                  ".......",  //
                                  "ww...y#",  //
                                  "#######"});
    // The steep slope begins at x = 80 and stops the body like a wall, with the feet at 80 - 6 =
    // 74.
    const Body at_steep = moved(stage, body_at({73, 64}, {150, gravity_step}, true));
    EXPECT_EQ(feet_of(at_steep), (Vec2{74, 64}));
    EXPECT_EQ(at_steep.vx, 0.0f);

    const Body sliding = moved(stage, body_at({82, 34}, {0, 300}));
    EXPECT_FALSE(sliding.on_ground);
    EXPECT_LT(feet_of(sliding).x, 82.0f);
    // The face climbs 48 px over 16, so its normal is about (-0.95, -0.32). That is too steep to
    // stand on, and the falling body is pushed off to the left.
    EXPECT_LT(sliding.contact_normal.x, -0.9f);

    // The ramp ends at x = 32 with an upright back. The body starts overlapping it and is moved
    // out to 32 + 6 = 38.
    const Body at_back = moved(stage, body_at({33, 64}, {-150, gravity_step}, true));
    EXPECT_EQ(feet_of(at_back), (Vec2{38, 64}));
    EXPECT_EQ(at_back.vx, 0.0f);
}

TEST(StageObjects, BrokenBlockReturnsAfterEightSecondsOnceItsCellIsFree) {
    World world;
    world.stage = stage_of({"BB"});
    for (StageObject& block : world.stage.objects) {
        block.health = 0.0f;
        stage_break_block(world, block, 0);
    }
    Fighter& fighter = world.fighters[0];
    // Only the body part of the fighter is replaced. It covers x 4 to 16, thus the first cell, and
    // merely meets the edge of the second.
    static_cast<Body&>(fighter) = body_at({10, 16}, {});
    fighter.in_play = true;

    // One update short of eight seconds both cells are still empty. The two updates after that
    // leave room for rounding in the summed time, and only the cell without a fighter gets its
    // block back.
    for (int i = 0; i < 8 * ticks_per_second - 1; ++i) stage_update(world);
    EXPECT_EQ(world.stage.tiles, (std::vector{TileKind::empty, TileKind::empty}));
    for (int i = 0; i < 2; ++i) stage_update(world);
    EXPECT_EQ(world.stage.tiles, (std::vector{TileKind::empty, TileKind::block}));

    // A fighter out of play no longer holds the cell, so the overdue block returns with the next
    // update, at full health.
    fighter.in_play = false;
    stage_update(world);
    EXPECT_EQ(world.stage.tiles[0], TileKind::block);
    EXPECT_EQ(world.stage.objects[0].health, 30.0f);
}

TEST(StageObjects, SwayIsLimitedAndSettles) {
    World world;
    world.stage = stage_of({"B"});
    StageObject& block = world.stage.objects[0];
    // Far more than one update may turn into sway, so the result is exactly the limit. Left alone
    // for four seconds, the block comes back to rest.
    block.sway_speed = 100.0f;
    stage_update(world);
    EXPECT_EQ(block.sway, 0.7f);
    for (int i = 0; i < 4 * ticks_per_second; ++i) stage_update(world);
    EXPECT_NEAR(block.sway, 0.0f, 0.001f);
}

}  // namespace
