// Each trinket's effect, measured in play with and without it.

#include "world/items/trinkets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/duel.hpp"

namespace {

// Shots are counted by their sound, so one blast of many pellets counts once.
float shots_in_ten_seconds(Duel& duel) {
    duel.hold_for(Action::attack, 10 * ticks_per_second);
    return to_float(duel.cues.heard(SoundId::shotgun));
}

float ticks_to_charge(Duel& duel) {
    hold(duel.attacker, {Action::charge});
    return to_float(duel.run_until([&] { return duel.attacker.charge >= 1.0f; }));
}

float first_damage(Duel& duel) {
    duel.fire();
    return to_float(duel.first_hit().damage);
}

// Waits a full second and sums the damage, so that extra copies and later hits count, unlike
// first_damage, which reads a single hit.
float damage_of_one_press(Duel& duel) {
    duel.fire();
    tick(duel.world, ticks_per_second);
    return duel.damage_taken();
}

// Reads the target's speed straight after the hit that first_damage waits for, before friction or
// a landing can change it much.
float knockback_dealt(Duel& duel) {
    first_damage(duel);
    return vec2_length(body_velocity(duel.target));
}

// Here the target strikes the attacker, because the attacker is the one who wears the trinket.
float knockback_taken(Duel& duel) {
    equip(duel.target, ItemKind::weapon, {weapon_fist});
    input_set_aim(duel.target.input, box_centre(duel.attacker));
    press(duel.world, duel.target, Action::attack);
    duel.first_hit();
    return vec2_length(body_velocity(duel.attacker));
}

float ticks_to_hit(Duel& duel) {
    duel.fire();
    // The one added stands for the press itself, which comes before run_until starts to count.
    return to_float(1 + duel.run_until([&] { return duel.damage_taken() > 0.0f; }));
}

float ticks_alive(Duel& duel) {
    duel.fire();
    return to_float(duel.run_until([&] { return duel.live().empty(); }));
}

float widest_shot_in_degrees(Duel& duel) {
    // The aim point is so far off to the right that a shot without spread has an angle of
    // practically zero. The angle of a shot is then its spread.
    input_set_aim(duel.attacker.input, {1e6f, Duel::floor});
    hold(duel.attacker, {Action::attack});
    float widest = 0.0f;
    duel.run_until([&] {
        for (const Projectile& shot : duel.live())
            widest = std::max(widest, std::abs(shot.aim_angle));
        // The condition stays false so that run_until goes on to its own limit and many random
        // shots are sampled. The widest one only comes close to the true bound, hence the
        // tolerance of 0.7 degrees.
        return false;
    });
    return widest / radians_per_degree;
}

float hits_of_one_press(Duel& duel) {
    damage_of_one_press(duel);
    return to_float(static_cast<int>(duel.cues.hits.size()));
}

float damage_with_a_second_blaster(Duel& duel) {
    // Both runs carry two blasters, so the difference comes from the trinket alone.
    equip(duel.attacker, ItemKind::weapon, {weapon_blaster, weapon_blaster});
    return damage_of_one_press(duel);
}

float damage_off_the_far_wall(Duel& duel) {
    fighter_place(duel.attacker, duel.world, {Duel::right_wall - 40.0f, Duel::floor});
    // The target stands 30 px behind the attacker, who fires at the wall 40 px ahead. Only a shot
    // that comes back can hit, so the damage without the trinket is 0.
    fighter_place(duel.target, duel.world, {Duel::right_wall - 70.0f, Duel::floor});
    input_set_aim(duel.attacker.input, {1e6f, Duel::floor});
    return damage_of_one_press(duel);
}

float damage_between_two_mines(Duel& duel) {
    duel.fire_charged();
    // Moving 60 px between the throws keeps the two mines apart, so that there is a gap for the
    // arc to cross.
    fighter_place(duel.attacker, duel.world, {Duel::attacker_x + 60.0f, Duel::floor});
    duel.fire_charged();
    return to_float(duel.first_hit().damage);
}

float recoil_speed(Duel& duel) {
    duel.fire();
    // The attacker faces right and is pushed left, so the sign is turned to make recoil positive.
    return -duel.attacker.vx;
}

float height(Duel& duel) {
    return duel.attacker.h;
}

float damage_by_walking_into(Duel& duel) {
    hold(duel.attacker, {Action::right});
    return to_float(duel.first_hit().damage);
}

float top_speed(Duel& duel) {
    duel.hold_for(Action::right, ticks_per_second);
    return duel.attacker.vx;
}

float damage_at_speed(Duel& duel) {
    // The run closes most of the gap, which is why this row starts 175 px apart when other fist
    // rows use 30. Right is then held again so that the punch is thrown at speed.
    duel.hold_for(Action::right, ticks_per_second);
    hold(duel.attacker, {Action::right});
    return first_damage(duel);
}

/// Drops the attacker from there, and waits until it is too late for a jump.
void lift(Duel& duel, float x, float height) {
    // Heights are subtracted because y grows downwards.
    fighter_set_centre(duel.attacker, {x, Duel::floor - height});
    tick(duel.world, 10);
}

float speed_after_jumping_in_the_air(Duel& duel) {
    // The dash goes towards the aim point, so aiming level to the right puts its whole speed into
    // vx.
    input_set_aim(duel.attacker.input, {1e6f, Duel::floor});
    lift(duel, Duel::attacker_x, 300.0f);
    press(duel.world, duel.attacker, Action::jump);
    return duel.attacker.vx;
}

float fall_speed_holding_up(Duel& duel) {
    lift(duel, Duel::attacker_x, 300.0f);
    // The fall during lift has already built up speed, so only what the next 12 ticks add is
    // measured.
    const float before = duel.attacker.vy;
    duel.hold_for(Action::up, 12);
    return duel.attacker.vy - before;
}

float damage_by_landing(Duel& duel) {
    lift(duel, Duel::attacker_x, 800.0f);
    hold(duel.attacker, {Action::down});
    return to_float(duel.first_hit().damage);
}

float fall_speed_on_a_wall(Duel& duel) {
    // The centre is 7 px from the wall, close enough for holding right to press the fighter
    // against it during the fall.
    lift(duel, Duel::right_wall - 7.0f, 800.0f);
    duel.hold_for(Action::right, ticks_per_second);
    return duel.attacker.vy;
}

struct TrinketCase {
    TrinketId trinket;
    WeaponId weapon;
    float distance;
    // Runs the duel and returns one number. It is called once on a bare duel and once on an
    // equipped one, so it must leave nothing behind outside the duel.
    float (*measure)(Duel&);
    float without;
    float with;  ///< at the highest level
    // Zero asks for an exact match, which suits whole damage numbers.
    float tolerance = 0.0f;
};

// The first row reads: with a shotgun and the target 600 px away, ten seconds of fire give 9
// shots, or 13 with the gloves at their highest level, each give or take one.
const TrinketCase trinket_cases[] = {
    {trinket_gloves, weapon_shotgun, 600, shots_in_ten_seconds, 9, 13, 1},
    {trinket_energy_drink, weapon_fist, 600, ticks_to_charge, 60, 40, 1},
    {trinket_boxing_glove, weapon_fist, 30, knockback_dealt, 540, 540 * 1.45f, 1},
    {trinket_accelerator, weapon_blaster, 300, ticks_to_hit, 19, 12, 1},
    {trinket_hourglass, weapon_sword, 600, ticks_alive, 18, 27, 1},
    {trinket_enlarger, weapon_hammer, 55, first_damage, 0, 19},
    {trinket_diazepam, weapon_uzi, 600, widest_shot_in_degrees, 7, 3.5f, 0.7f},
    {trinket_the_good_stuff, weapon_uzi, 600, widest_shot_in_degrees, 7, 14, 0.7f},
    {trinket_splitter, weapon_blaster, 40, hits_of_one_press, 1, 4},
    {trinket_doubler, weapon_blaster, 40, damage_of_one_press, 10, 13},
    {trinket_dual_wield, weapon_blaster, 40, damage_with_a_second_blaster, 10, 13},
    {trinket_ricochet, weapon_blaster, 600, damage_off_the_far_wall, 0, 12, 1},
    {trinket_tesla_coil, weapon_mine, 160, damage_between_two_mines, 0, 3},
    {trinket_recoil_coil, weapon_fist, 600, recoil_speed, 0, 48, 1},
    {trinket_shock_absorber, weapon_fist, 30, knockback_taken, 540, 360, 1},
    {trinket_shrinker, weapon_fist, 600, height, 24, 24 * 0.7f, 0.5f},
    {trinket_embiggener, weapon_fist, 30, first_damage, 16, 21},
    {trinket_pebble_helmet, weapon_fist, 13, damage_by_walking_into, 0, 14},
    {trinket_boots, weapon_fist, 600, top_speed, 150, 300, 1},
    {trinket_speedometer, weapon_fist, 175, damage_at_speed, 17, 21},
    {trinket_wings, weapon_fist, 600, speed_after_jumping_in_the_air, 0, 350, 1},
    {trinket_feather, weapon_fist, 600, fall_speed_holding_up, 200, 100, 1},
    // At 1.3 times the plain fast fall, and 4 px out in a blast of 14.
    {trinket_iron_weights, weapon_fist, 10, damage_by_landing, 0, 50 * 1.3f * 0.79f, 1},
    {trinket_climb_claw, weapon_fist, 600, fall_speed_on_a_wall, 520, 60, 1},
};

// A new trinket does not compile until the table has grown by a row.
static_assert(std::size(trinket_cases) == trinket_id_count);

TEST(Trinkets, EachChangesPlayAsItsCardSays) {
    for (const TrinketCase& row : trinket_cases) {
        SCOPED_TRACE(trinket_table[row.trinket].name);
        Duel plain(row.weapon, row.distance);
        EXPECT_NEAR(row.measure(plain), row.without, row.tolerance);
        // A second duel is built because the first measurement has already moved, hurt or tired
        // its fighters.
        Duel equipped(row.weapon, row.distance);
        equipped.wear({row.trinket});
        EXPECT_NEAR(row.measure(equipped), row.with, row.tolerance);
    }
}

TEST(Trinkets, GainsAddLossesMultiplyAndSomeTakeTheStrongest) {
    const auto stat = [](std::initializer_list<TrinketId> ids, StatId id, int first_level = 0) {
        Fighter fighter;
        equip(fighter, ItemKind::trinket, ids);
        // Only the first slot gets this level. The second stays at level 0, so a pair can be of
        // mixed strength.
        fighter.trinket_slot_levels[0] = first_level;
        return fighter_stat(fighter, id);
    };
    // An empty slot and a trinket for another stat both leave the base value of 1.
    EXPECT_EQ(stat({no_item, trinket_boots}, StatId::attack_rate), 1.0f);
    EXPECT_EQ(stat({trinket_diazepam}, StatId::spread), 5.0f / 6.0f);
    // Two gains of 0.15 add up to 1.3, where multiplying would give 1.3225. Two losses multiply
    // instead: 0.9 times 0.9 is 0.81.
    EXPECT_FLOAT_EQ(stat({trinket_gloves, trinket_gloves}, StatId::attack_rate), 1.3f);
    EXPECT_FLOAT_EQ(stat({trinket_shrinker, trinket_shrinker}, StatId::size), 0.81f);
    // A loss of 5/6 and a gain of 6/5 cancel out exactly.
    EXPECT_FLOAT_EQ(stat({trinket_diazepam, trinket_the_good_stuff}, StatId::spread), 1.0f);
    EXPECT_EQ(stat({trinket_splitter, trinket_splitter}, StatId::copies, 1), 4.0f);
    // For the dash and for climbing the stronger trinket wins outright: 350 is what one pair of
    // wings gives at its highest level, so the weaker pair adds nothing.
    EXPECT_EQ(stat({trinket_wings, trinket_wings}, StatId::dash_speed, 2), 350.0f);
    EXPECT_EQ(stat({trinket_climb_claw, trinket_climb_claw}, StatId::climbing, 2), 3.0f);
}

}  // namespace
