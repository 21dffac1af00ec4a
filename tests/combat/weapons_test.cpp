// Every attack of every weapon at every level, fired by its buttons at a fighter standing still.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "support/duel.hpp"

namespace {

// How the buttons are worked to bring out an attack. Each weapon has two rows in the table, and
// these tell them apart.
enum class Use {
    tap,
    hold,
    charge,
    /// Aims a little high, for a wide ball or a teleport to clear the floor.
    charge_high,
    /// Charges to throw a mine, and taps once it is armed.
    mine_and_tap,
    /// Charges to throw a mine, and waits for its life to end.
    mine_and_wait,
};

/// The first hit deals `share` of the level's damage: less than all where it fades or falls off.
struct AttackCase {
    WeaponId weapon;
    Use use;
    float distance;
    // Full damage by level, with level 0 first. The shares below scale it.
    std::array<float, item_level_count> damage;
    // The sound of a hit under 40 damage. From 40 on, the sound whose name has "_heavy" added is
    // expected, so that sound must exist for strong attacks.
    SoundId light_sound;
    // Compared exactly with the hit's own value. Zero also skips the check that the target was
    // moved.
    float knockback;
    float least_share = 1.0f;
    float most_share = 1.0f;
    // Moves the target out for attacks that reach further as they level up. The charged whip is
    // tested at 130, 160 and 190 px.
    float distance_per_level = 0.0f;
};

using enum SoundId;

// As an example, the tapped grenade deals 34 at the first level with shares of 0.19 and 0.21. That
// is 6.46 to 7.14, so after rounding a hit of 6 or 7 passes.
const AttackCase attack_cases[] = {
    {weapon_fist, Use::tap, 30, {16, 18, 22}, hit_blunt, 1},
    {weapon_fist, Use::charge, 20, {58, 80, 102}, hit_blunt, 1},
    {weapon_sword, Use::tap, 35, {16, 23, 28}, hit_slash, 1},
    {weapon_sword, Use::charge, 90, {34, 45, 55}, hit_slash, 1},
    {weapon_hammer, Use::tap, 30, {19, 27, 32}, hit_blunt, 1},
    {weapon_hammer, Use::charge, 50, {38, 53, 66}, hit_blunt, 1},
    {weapon_lance, Use::tap, 80, {10, 14, 17}, hit_pierce, 1},
    {weapon_lance, Use::charge, 100, {28, 37, 46}, hit_pierce, 1},
    {weapon_whip, Use::tap, 60, {12, 14, 16}, hit_lash, 1},
    // The crack hurts only at its very tip.
    {weapon_whip, Use::charge, 130, {46, 70, 93}, hit_lash, 1, 1, 1, 30},
    {weapon_flail, Use::hold, 40, {11, 15, 19}, hit_blunt, 1},
    {weapon_flail, Use::charge_high, 60, {35, 44, 51}, hit_blunt, 1},
    {weapon_boomerang, Use::tap, 80, {10, 10, 10}, hit_blunt, 1},
    {weapon_boomerang, Use::charge, 120, {17, 17, 17}, hit_blunt, 1},
    {weapon_grapple, Use::tap, 100, {19, 25, 31}, hit_pierce, 0.3f, 0.5f, 0.7f},
    {weapon_grapple, Use::charge, 100, {35, 48, 61}, hit_pierce, 0.3f, 0.65f, 0.85f},
    // A draw blends the two attacks, and its damage is rounded to fives.
    {weapon_bow, Use::tap, 50, {20, 20, 20}, hit_pierce, 0.3f, 0.9f},
    {weapon_bow, Use::charge, 60, {20, 30, 35}, hit_pierce, 0.3f, 0.9f},
    {weapon_blaster, Use::tap, 150, {10, 14, 17}, hit_energy, 0.1f, 0.8f, 0.85f},
    {weapon_blaster, Use::charge, 300, {12, 25, 37}, hit_energy, 0.1f, 0.5f, 0.58f},
    {weapon_uzi, Use::tap, 60, {5, 6, 8}, hit_bullet, 0.1f},
    {weapon_uzi, Use::charge, 60, {5, 9, 14}, hit_bullet, 0.1f, 0.9f},
    {weapon_shotgun, Use::tap, 50, {6, 8, 10}, hit_bullet, 0.1f, 0.8f},
    {weapon_shotgun, Use::charge, 100, {26, 35, 43}, hit_bullet, 0.1f, 0.7f, 0.85f},
    {weapon_bolter, Use::tap, 200, {8, 9, 12}, hit_electric, 0.3f, 0.7f, 0.9f},
    {weapon_bolter, Use::charge, 200, {19, 24, 31}, hit_electric, 0.3f, 0.6f, 0.9f},
    {weapon_rocket_launcher, Use::tap, 100, {13, 17, 20}, hit_explosive, 1, 0.55f, 0.85f},
    {weapon_rocket_launcher, Use::charge, 100, {27, 36, 47}, hit_explosive, 1, 0.55f, 0.85f},
    {weapon_grenade_launcher, Use::tap, 45, {34, 43, 52}, hit_explosive, 0.3f, 0.19f, 0.21f},
    // A blast pushes its target away a tick before it hits.
    {weapon_grenade_launcher, Use::charge, 25, {34, 43, 52}, hit_explosive, 1, 0.7f},
    {weapon_mine, Use::mine_and_tap, 120, {56, 78, 101}, hit_explosive, 1, 0.9f},
    {weapon_mine, Use::mine_and_wait, 120, {56, 78, 101}, hit_explosive, 1, 0.9f},
    {weapon_flamethrower, Use::hold, 50, {2, 3, 3}, hit_fire, 1},
    {weapon_flamethrower, Use::charge, 80, {31, 43, 56}, hit_fire, 1, 0.6f, 0.85f},
    {weapon_vacuum, Use::hold, 60, {2, 3, 5}, hit_air, 0, 0.25f, 0.5f},
    {weapon_vacuum, Use::charge, 60, {7, 11, 17}, hit_air, 0, 0.65f, 0.85f},
    {weapon_grimoire, Use::tap, 100, {14, 16, 18}, hit_magic, 1, 0.6f, 0.9f},
    {weapon_grimoire, Use::charge_high, 200, {27, 39, 50}, hit_magic, 0},
};

// Two rows for each weapon, so a new weapon does not compile until its attacks are added.
static_assert(std::size(attack_cases) == 2 * weapon_id_count);

void attack(Duel& duel, Use use) {
    switch (use) {
        case Use::tap: return duel.fire();
        // This only sets the button. The attack itself happens while first_hit runs the world.
        case Use::hold: return hold(duel.attacker, {Action::attack});
        case Use::charge: return duel.fire_charged();
        // Taking from y raises the aim, and it has to happen before the charge is released.
        case Use::charge_high: duel.attacker.input.aim_y -= 10.0f; return duel.fire_charged();
        case Use::mine_and_tap:
        case Use::mine_and_wait:
            duel.fire_charged();
            // Two seconds are enough for the mine to arm. Fourteen bring it close to the end of
            // its life but not past it, since no hit may have been heard yet and the blast must
            // still come during first_hit.
            tick(duel.world, (use == Use::mine_and_tap ? 2 : 14) * ticks_per_second);
            EXPECT_TRUE(duel.cues.hits.empty()) << "a mine does nothing by touch";
            if (use == Use::mine_and_tap) duel.fire();
    }
}

void expect_attack_lands(const AttackCase& row, int level) {
    Duel duel(row.weapon, row.distance + row.distance_per_level * to_float(level), level);
    attack(duel, row.use);
    const Hit hit = duel.first_hit();

    // A miss leaves nothing worth comparing, so this ends the check for this level, and the
    // caller's loop goes on with the next.
    ASSERT_GT(hit.damage, 0) << "it missed";
    EXPECT_GE(hit.damage, std::round(row.damage[level] * row.least_share));
    EXPECT_LE(hit.damage, std::round(row.damage[level] * row.most_share));
    EXPECT_EQ(hit.knockback, row.knockback);
    // The damage actually dealt decides the sound, not the table's full value. A charged hammer at
    // the first level deals 38 and sounds light, while at the second it deals 53 and sounds heavy.
    const std::string suffix = hit.damage >= 40 ? "_heavy" : "";
    EXPECT_EQ(sound_names[index_of(hit.sound)],
              std::string(sound_names[index_of(row.light_sound)]) + suffix);

    // More hits may land in the same tick as the first, so the total can be larger than one hit.
    EXPECT_GE(duel.damage_taken(), hit.damage);
    EXPECT_EQ(duel.attacker.damage_dealt, duel.damage_taken());
    // The attacker must come out unhurt, even from its own blasts.
    EXPECT_EQ(duel.attacker.health, Duel::health);
    // Checks both directions: hits of 10 or more stun, and weaker ones must not.
    EXPECT_EQ(duel.target.hitstun > 0.0f, hit.damage >= 10);
    if (row.knockback > 0.0f) {
        EXPECT_NE(body_velocity(duel.target), Vec2{});
    }
}

TEST(Weapons, EveryAttackAtEveryLevelDoesItsDamage) {
    for (const AttackCase& row : attack_cases) {
        for (int level = 0; level < item_level_count; ++level) {
            // Names the weapon, use and level in a failure, since the same lines run for more than
            // a hundred combinations.
            SCOPED_TRACE(testing::Message() << weapon_table[row.weapon].name << ", use "
                                            << index_of(row.use) << ", level " << level + 1);
            expect_attack_lands(row, level);
        }
    }
}

}  // namespace
