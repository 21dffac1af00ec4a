/*
 * Checks what a projectile does on meeting a fighter or a stage object, and how tesla arcs are
 * found and hurt. Most hit tests fire a shot, place a copy of it over the target and call
 * projectile_test_hits themselves, so no tick moves anything in between. Damage is read from the
 * recorded hit cues or from the fighters. The capsule test and the arc search are also run on
 * random layouts against slow, plain versions written here, which must give the same answers.
 */
#include "combat/hits.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

#include "combat/explosion.hpp"
#include "combat/firing.hpp"
#include "combat/hit_test.hpp"
#include "combat/tesla.hpp"
#include "support/duel.hpp"

namespace {

/// The damage of an explosion of 80 with a radius of 40, that far left of the target.
int blast_damage(Duel& duel, float gap) {
    // Cleared so that the first hit read at the end belongs to this blast and not to an earlier
    // one.
    duel.cues.hits.clear();
    explosion_spawn(duel.world, {.centre = {duel.target.x - gap, box_centre(duel.target).y},
                                 .radius = 40,
                                 .damage = 80,
                                 .owner = 0,
                                 .weapon = weapon_grenade_launcher});
    // The newest pending projectile is the explosion just spawned. A copy is made to hit fighter 1
    // at once, without waiting for a tick to bring it into play.
    Projectile explosion = duel.world.projectiles.pending.back();
    projectile_hit(duel.world, explosion, 1, explosion.head);
    return duel.cues.hits.at(0).damage;
}

/// One of the attacker's shots, as a ball over the target.
Projectile shot_on_target(Duel& duel) {
    attack_fire(duel.world, duel.attacker, {});
    // A copy, so changes to it and the hits it spends leave the live shot as it was. Putting head
    // and tail on one point makes the capsule a ball.
    Projectile shot = duel.live().back();
    shot.head = shot.tail = box_centre(duel.target);
    shot.hit_radius = 4;
    return shot;
}

StageObject& add_dummy(Duel& duel, const Box& box) {
    return duel.world.stage.objects.emplace_back(StageObject{box});
}

TEST(Hits, ABlastFallsOffToAQuarterAtItsEdge) {
    Duel duel(weapon_fist);
    EXPECT_EQ(blast_damage(duel, 0), 80);
    // The factor is 1 - 0.75 * gap / radius: halfway out it is 0.625, and 80 becomes 50.
    EXPECT_EQ(blast_damage(duel, 20), 50);
    EXPECT_EQ(blast_damage(duel, 40), 20);
}

TEST(Hits, AGrenadesTouchTriplesTheNextBlastOnce) {
    Duel duel(weapon_grenade_launcher);
    Projectile grenade = shot_on_target(duel);
    // The touch itself is the first hit; it leaves the target open to one tripled blast, 3 * 80 =
    // 240. The second blast is back at 80.
    projectile_test_hits(duel.world, grenade);
    EXPECT_EQ(blast_damage(duel, 0), 240);
    EXPECT_EQ(blast_damage(duel, 0), 80);
    EXPECT_EQ(duel.cues.heard(SoundId::donk), 1);
}

TEST(Hits, ObjectsComeFirstAndOnlyAGrenadeGoesOnToTheNextTarget) {
    const std::pair<WeaponId, std::size_t> cases[] = {
        {weapon_blaster, 1}, {weapon_boomerang, 1}, {weapon_grenade_launcher, 2}};
    for (const auto& [weapon, hits] : cases) {
        Duel duel(weapon);
        // The dummy fills the same box as the target, so both are in reach and the order of
        // testing decides which is hit.
        const StageObject& dummy = add_dummy(duel, duel.target);
        Projectile shot = shot_on_target(duel);
        projectile_test_hits(duel.world, shot);
        // Testing the same shot twice shows whether it has a hit left for the fighter behind the
        // dummy. Only the grenade does.
        projectile_test_hits(duel.world, shot);
        ASSERT_EQ(duel.cues.hits.size(), hits);
        // The dummy's health starts at zero and is taken below it, so it equals the damage with
        // its sign turned.
        EXPECT_EQ(dummy.health, -duel.cues.hits[0].damage);
    }
}

TEST(Hits, ARicochetRearmsAndStrengthensASpentShot) {
    Duel duel(weapon_fist);
    Projectile punch = shot_on_target(duel);
    projectile_test_hits(duel.world, punch);
    projectile_ricochet(duel.world, punch, punch.head);
    projectile_test_hits(duel.world, punch);
    // The spent punch dealt 16. After the ricochet it can hit again and deals 20, a quarter more.
    EXPECT_EQ(duel.damage_taken(), 16.0f + 20.0f);
}

TEST(Hits, ABlockBreaksAndThenIsNoTarget) {
    Duel duel(weapon_fist);
    // With the fighter out of play, the block is the only thing the punches can hit.
    duel.target.in_play = false;
    add_dummy(duel, duel.target).cell = Duel::columns + 1;
    duel.world.stage.objects[0].health = 30;
    TileKind& tile = duel.world.stage.tiles[Duel::columns + 1] = TileKind::block;
    // Punches of 16 take the health of 30 to 14 and then below zero. The second one breaks the
    // block and empties its tile, so the third finds nothing.
    for (int i = 0; i < 3; ++i) {
        Projectile punch = shot_on_target(duel);
        projectile_test_hits(duel.world, punch);
    }
    EXPECT_EQ(tile, TileKind::empty);
    EXPECT_EQ(duel.cues.hits.size(), 2U);
}

TEST(Hits, TheSandboxNeedsPvpOnBothSides) {
    // The two low bits are the two fighters' switches, so 0 to 3 runs through all four
    // combinations and 3 is the one with both on.
    for (int switches = 0; switches < 4; ++switches) {
        Duel duel(weapon_fist);
        duel.world.match.phase = MatchPhase::sandbox;
        duel.attacker.pvp = (switches & 1) != 0;
        duel.target.pvp = (switches & 2) != 0;
        Projectile punch = shot_on_target(duel);
        projectile_test_hits(duel.world, punch);
        EXPECT_EQ(duel.cues.hits.size(), switches == 3 ? 1U : 0U);
    }
}

TEST(Hits, ARacerIsShovedButNoScoreIsKept) {
    Duel duel(weapon_fist);
    duel.world.match.rules.mode = GameMode::race;
    Projectile punch = shot_on_target(duel);
    projectile_test_hits(duel.world, punch);
    EXPECT_GT(duel.target.vx, 0.0f);
    EXPECT_EQ(duel.cues.heard(SoundId::hit_blunt), 1);
    EXPECT_EQ(duel.attacker.damage_dealt, 0.0f);
    EXPECT_TRUE(duel.cues.hits.empty());
}

/// Whether any of the capsule's samples is near enough, with no short cut.
bool plain_touch(const HitSegment& segment, const Box& box) {
    // Samples lie at most 4 apart: a length of 10 gives 3 steps. A length of zero still gives one
    // step, which avoids dividing by zero below.
    const int steps = float_to_int(vec2_distance(segment.start, segment.end) / 4.0f + 1.0f);
    for (int step = 0; step <= steps; ++step) {
        const Vec2 sample = vec2_mix(segment.start, segment.end, to_float(step) / to_float(steps));
        // A distance of exactly the radius counts as a touch. With a NaN distance the comparison
        // is false, so such a sample touches nothing.
        if (vec2_distance(box_nearest_point(box, sample), sample) <= segment.radius) return true;
    }
    return false;
}

TEST(Hits, TheBoundsRejectNothingThatACapsuleTouches) {
    std::uint32_t rng = default_rng_state;
    // On a grid, so that many capsules just graze the box. A wild aim can make a place NaN.
    const auto coordinate = [&] {
        if (rng_pick(rng, 30) == 0) return std::numeric_limits<float>::quiet_NaN();
        return 8000.1f + 2.0f * to_float(rng_pick(rng, 30));
    };
    int touches = 0;
    for (int i = 0; i < 5000; ++i) {
        const HitSegment segment = {.start = {coordinate(), coordinate()},
                                    .end = {coordinate(), coordinate()},
                                    .radius = to_float(rng_pick(rng, 7))};
        const Box box = {coordinate(), coordinate(), fighter_width, fighter_height};
        const bool touched = plain_touch(segment, box);
        ASSERT_EQ(segment_touch(segment, box).has_value(), touched) << i;
        if (touched) ++touches;
    }
    // Makes sure that the comparison met plenty of real touches and did not pass on misses alone.
    EXPECT_GT(touches, 1000);
}

/// The arcs by their plain definition: each point's five nearest in range, each pair once.
std::vector<std::pair<Vec2, Vec2>> plain_arcs(const std::vector<Projectile>& shots, float range) {
    std::vector<std::pair<Vec2, Vec2>> arcs;
    std::set<std::pair<std::size_t, std::size_t>> linked;
    for (std::size_t from = 0; from < shots.size(); ++from) {
        // Ordered by distance and then by index, so on a tie the lower index is kept. The search
        // under test must break ties the same way.
        std::set<std::pair<float, std::size_t>> nearest;
        for (std::size_t to = 0; to < shots.size(); ++to) {
            const float distance = vec2_distance(shots[from].head, shots[to].head);
            if (to != from && distance <= range) nearest.emplace(distance, to);
            // Dropping the farthest after each addition keeps the set at five or fewer.
            if (nearest.size() > 5) nearest.erase(std::prev(nearest.end()));
        }
        for (const auto& [distance, to] : nearest) {
            // minmax makes a pair the same from either end. The arc is recorded from the shot that
            // lists the other first, and that direction matters when the lists are compared.
            if (linked.insert(std::minmax(from, to)).second) {
                arcs.emplace_back(shots[from].head, shots[to].head);
            }
        }
    }
    return arcs;
}

TEST(Tesla, AShockHurtsButLeavesTheVictimsRunAlone) {
    for (const float run : {-200.0f, 200.0f}) {
        Duel duel(weapon_uzi);
        duel.wear({trinket_tesla_coil}, 0);
        for (const float side : {-20.0f, 20.0f}) {
            attack_fire(duel.world, duel.attacker, {});
            // The two bullets end up 40 apart with the target's centre between them, so the arc
            // that joins them runs through the fighter.
            duel.live().back().head = box_centre(duel.target) + Vec2{side, 0.0f};
        }
        body_set_velocity(duel.target, {run, 0.0f});
        tesla_damage(duel.world);
        ASSERT_EQ(duel.cues.hits.size(), 1U);
        EXPECT_EQ(body_velocity(duel.target), (Vec2{run, 0.0f}));
        EXPECT_LT(duel.target.health, Duel::health);
    }
}

TEST(Tesla, TheFastSearchFindsTheSameArcsAndShocksAsThePlainOne) {
    std::uint32_t rng = default_rng_state;
    int shocks = 0;
    for (int shots = 1; shots < 150; ++shots) {
        Duel duel(weapon_uzi);
        duel.wear({trinket_tesla_coil}, 0);
        for (int i = 0; i < shots; ++i) {
            // On a coarse grid, so that many distances tie or are exactly the range.
            const Vec2 cell = {to_float(rng_pick(rng, 21) - 10), to_float(rng_pick(rng, 21) - 10)};
            attack_fire(duel.world, duel.attacker, {});
            duel.live().back().head = box_centre(duel.target) + cell * 12.0f;
        }
        std::vector<std::pair<Vec2, Vec2>> found;
        std::optional<Vec2> first_touch;
        for (const TeslaArc& arc : tesla_arcs(duel.world.projectiles, duel.attacker)) {
            found.emplace_back(arc.from, arc.to);
            // Keeps the touch of the first arc in list order that meets the target, which is where
            // the shock must be reported.
            if (!first_touch) first_touch = segment_touch({arc.from, arc.to, 2.0f}, duel.target);
        }
        // Compares order and direction as well as the set of arcs, since the order decides which
        // arc shocks first.
        ASSERT_EQ(found, plain_arcs(duel.live(), 60.0f));

        tesla_damage(duel.world);
        // The second call must add nothing: a victim just shocked is not hurt again straight away.
        tesla_damage(duel.world);
        ASSERT_EQ(duel.cues.hits.size(), first_touch ? 1U : 0U);
        if (!first_touch) continue;
        EXPECT_EQ(duel.cues.hits[0].point, *first_touch);
        ++shocks;
    }
    // Guards against a run in which hardly any layout reached the target, which would leave the
    // shock checks nearly untested.
    EXPECT_GT(shocks, 50);
}

}  // namespace
