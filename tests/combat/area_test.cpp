// Explosions, the teleport and the Vacuum.
#include "combat/explosion.hpp"
#include "combat/room.hpp"
#include "combat/teleport.hpp"

namespace {

using Explosion = Room;
using Teleport = Room;

TEST_F(Explosion, PushFallsOffToOneAndAHalfRadiiAndIsStraightUpAtTheCentre) {
    // The push fades evenly from 550 at the centre to 0 at 1.5 * 40 = 60 px, so 30 px away it is
    // 275.
    for (const auto& [distance, speed] : {std::pair{30.0f, 275.0f}, std::pair{60.0f, 0.0f}}) {
        // Both rounds share one world, and speed left from the first would add to the second.
        me.vy = enemy.vx = 0.0f;
        fighter_set_centre(enemy, box_centre(me) + Vec2{distance, 0.0f});
        explosion_spawn(world,
                        {.centre = box_centre(me), .radius = 40.0f, .owner = 0, .pushes = true});
        // At the centre there is no direction away from the blast, so it goes up, which is
        // negative y.
        EXPECT_EQ(body_velocity(me), (Vec2{0.0f, -550.0f}));
        EXPECT_EQ(enemy.vx, speed);
    }
}

TEST_F(Explosion, CarriesItsRicochetsAndLastsTwentyTwoTicks) {
    fire(weapon_rocket_launcher);
    // Set before the detonation, since the explosion has to take the count over from the rocket.
    shot().ricochet_count = 2;
    projectile_detonate(world, shot());
    advance();
    EXPECT_EQ(projectile_kind(shot()), AttackKind::explosion);
    EXPECT_EQ(shot().damage, 13.0f * 1.5f);
    EXPECT_EQ(shot().range, 28.0f);
    EXPECT_EQ(advance_until_gone(), 22);
}

TEST_F(Teleport, StopsWhereTheFighterStillFits) {
    const Vec2 centre = box_centre(me);
    const Vec2 in_wall{700.0f, centre.y};
    // The target lies inside the wall, so the fighter's centre ends 8 px short of it. With a reach
    // of 100 the wall is never met and the full distance counts.
    EXPECT_EQ(teleport_target(world.stage, me, in_wall, 1000.0f).x, right_wall - 8.0f);
    EXPECT_EQ(teleport_target(world.stage, me, in_wall, 100.0f).x, centre.x + 100.0f);
    // A target on the spot gives no direction, and an infinite one gives no usable one; both leave
    // the fighter where he is. A huge but finite target still ends at the wall.
    EXPECT_EQ(teleport_target(world.stage, me, centre, 100.0f), centre);
    EXPECT_EQ(teleport_target(world.stage, me, {infinity, 0.0f}, infinity), centre);
    EXPECT_EQ(teleport_target(world.stage, me, {1e15f, centre.y}, infinity).x, right_wall - 8.0f);
}

TEST_F(Teleport, OnlyTheMainHandMovesItsOwnerButBothExplode) {
    // Hand 1 comes first, as it leaves the fighter in place. Start and target are read anew in
    // each round.
    for (const int casting_hand : {1, 0}) {
        const Vec2 start = box_centre(me);
        const Vec2 target = input_aim(me.input);
        fire(weapon_grimoire, 1.0f);
        shot().hand = casting_hand;
        advance_until([&] { return shot().non_weapon; });
        EXPECT_LT(vec2_distance(shot().head, target), 0.01f);
        EXPECT_LT(vec2_distance(box_centre(me), casting_hand == 0 ? target : start), 0.01f);
        live.clear();
    }
}

class Vacuum : public Room {
protected:
    /// Puts a new attack of the enemy's at rest in the middle of my cone.
    void enemy_leaves(WeaponId weapon, float charge) {
        fire(enemy, weapon, charge);
        // `fire` appends to the list, so the new attack is the last one, even when others are
        // live.
        live.back().head = hand() + Vec2{70.0f, 0.0f};
        live.back().velocity = {};
        live.back().range = 1000.0f;
    }
};

TEST_F(Vacuum, SuctionGrowsPullsUpToItsSpeedAndShrinksAway) {
    fighter_set_centre(enemy, hand() + Vec2{110.0f, 0.0f});
    hold(me, {Action::attack});
    fire(weapon_vacuum);
    advance(10);
    // The cone has not yet grown as far as the enemy, 110 px from the hand.
    EXPECT_EQ(enemy.vx, 0.0f);
    advance(50);
    EXPECT_EQ(shot().length, 1.0f);
    EXPECT_NEAR(enemy.vx, -160.0f, 0.01f);
    // Hits come 0.2 s, or 12 ticks, apart, so only three fit in once the cone has reached the
    // enemy.
    EXPECT_EQ(cues.hits.size(), 3U);

    hold(me, {});
    EXPECT_EQ(advance_until_gone(), 13);
}

TEST_F(Vacuum, SuctionOutlivesItsEmptiedSlot) {
    hold(me, {Action::attack});
    fire(weapon_vacuum);
    advance(20);
    me.weapon_ids[0] = no_item;
    // Forces a new hit on the next tick. The cooldown then starts again at the full 0.2 s and
    // loses one tick, although the slot no longer names a weapon.
    shot().rehit_cooldown = 0.0f;
    advance();
    EXPECT_FLOAT_EQ(shot().rehit_cooldown, 0.2f - tick_time);
    advance_until_gone();
}

TEST_F(Vacuum, SuctionTearsAnArrowLooseAndGivesItsHitBack) {
    stand({right_wall - 80.0f, 160.0f}, 0.0f);
    fire(weapon_bow, 1.0f);
    advance_until([&] { return shot().latched; });
    hold(me, {Action::attack});
    fire(weapon_vacuum);
    // `shot()` still means the arrow, which was fired before the suction.
    EXPECT_LT(advance_until([&] { return !shot().latched; }), 15);
    // The arrow had spent its hit on sticking; torn loose, it can strike again.
    EXPECT_EQ(shot().hits_left, 1);
    EXPECT_LT(shot().velocity.x, -160.0f);
}

TEST_F(Vacuum, AirblastFlingsEverythingButStealsOnlyWhatIsLoose) {
    struct Case {
        WeaponId weapon;
        float charge;
        bool stolen;
    };
    for (const Case& c : {Case{weapon_rocket_launcher, 0.0f, true}, Case{weapon_flail, 1.0f, true},
                          Case{weapon_mine, 1.0f, false}, Case{weapon_grapple, 0.0f, false}}) {
        SCOPED_TRACE(weapon_table[c.weapon].name);
        live.clear();
        enemy_leaves(c.weapon, c.charge);
        // Two blasts in the same tick: their pushes add up to 2 * 336 = 672 px/s, but the boost to
        // power counts once.
        fire(weapon_vacuum, 1.0f);
        fire(weapon_vacuum, 1.0f);
        advance();
        // The mine and the grapple are flung like the rest, yet stay the enemy's.
        EXPECT_EQ(shot().owner, c.stolen ? me.slot : enemy.slot);
        EXPECT_NEAR(shot().velocity.x, 2.0f * 0.16f * 2100.0f, 20.0f);
        EXPECT_EQ(shot().power, 1.5f);  // two blasts in one tick boost it once

        advance(2);
        // A stolen attack changes its owner but remains the weapon it was.
        EXPECT_EQ(shot().weapon, c.weapon);
    }
}

TEST_F(Vacuum, AirblastBendsOffAWallAndHitsATargetOnce) {
    stand({right_wall - 60.0f, 160.0f}, 0.0f);
    // The enemy stands between the hand and the wall, so the blast can meet him on the way out and
    // again after it bends back.
    fighter_set_centre(enemy, {right_wall - 20.0f, hand().y});
    fire(weapon_vacuum, 1.0f);
    shot().ricochets_left = 2;
    advance();
    EXPECT_EQ(shot().ricochet_count, 1);
    EXPECT_EQ(cues.hits.size(), 1U);
    EXPECT_GT(enemy.vx, 500.0f);
}

}  // namespace
