// A bare room in which two fighters hang motionless, so that only the attacks move.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/det_math.hpp"
#include "combat/firing.hpp"
#include "combat/update.hpp"
#include "support/world.hpp"
#include "world/fighter/placement.hpp"
#include "world/fighter/queries.hpp"
#include "world/stage/build.hpp"

class Room : public testing::Test {
protected:
    // The inner faces of its walls.
    static constexpr float left_wall = 16.0f;
    static constexpr float right_wall = 624.0f;
    static constexpr float ceiling = 16.0f;
    static constexpr float floor = 304.0f;

    Room() {
        std::vector<std::string> lines(20, "#" + std::string(38, ' ') + "#");
        lines.front() = lines.back() = std::string(40, '#');
        stage_parse(world.stage, std::vector<std::string_view>(lines.begin(), lines.end()));
        world.cues = &cues;
        me.size = enemy.size = 1.0f;
        enemy.health = 10000.0f;
        fighter_set_centre(enemy, {40.0f, 40.0f});
        stand({320.0f, 160.0f}, 0.0f);
    }

    /// Turns the fighter to that angle, with its aim point 100 px from its hand.
    static void face(Fighter& fighter, float angle) {
        fighter.aim_dir = vec2_from_angle(angle);
        fighter.facing_left = fighter.aim_dir.x < -0.01f;
        input_set_aim(fighter.input, fighter_hand_position(fighter, 0) + fighter.aim_dir * 100.0f);
    }

    void stand(Vec2 centre, float angle) {
        fighter_set_centre(me, centre);
        face(me, angle);
    }

    Vec2 hand() const { return fighter_hand_position(me, 0); }

    void set_tile(int column, int row, TileKind kind) {
        world.stage.tiles[row * world.stage.columns + column] = kind;
    }

    /// Fires dead straight, and leaves the fighter at rest.
    void fire(Fighter& fighter, WeaponId weapon, float charge = 0.0f) {
        constexpr std::uint32_t no_spread_seed = 0x88004000;  // its first draw is exactly a half
        equip(fighter, ItemKind::weapon, {weapon});
        world.rng = no_spread_seed;
        ASSERT_TRUE(attack_fire(world, fighter, {.charge = charge}));
        body_set_velocity(fighter, {});
    }

    void fire(WeaponId weapon, float charge = 0.0f) { fire(me, weapon, charge); }

    void advance(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            me.hitstun = enemy.hitstun = 0.0f;
            projectiles_update(world);
        }
    }

    /// Advances until `done`, and returns how many ticks that took.
    template <typename Done>
    int advance_until(Done done) {
        int ticks = 0;
        for (; !done() && ticks < 2000; ++ticks) advance();
        EXPECT_TRUE(done());
        return ticks;
    }

    int advance_until_gone() {
        return advance_until([&] { return live.empty(); });
    }

    /// The oldest projectile.
    Projectile& shot() { return live.at(0); }

    RecordingCues cues;
    World world = fight_world();
    Fighter& me = world.fighters[0];
    Fighter& enemy = world.fighters[1];
    std::vector<Projectile>& live = world.projectiles.live;
};
