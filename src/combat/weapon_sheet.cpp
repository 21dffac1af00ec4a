/*
 * Works out the figures of one attack for the item card by applying the fighter's stats to the
 * table values of a weapon level. The helpers settle damage, range and the limit on shots out at
 * once; `weapon_stats` fills in the rest and flags the figures that the stats have moved. Weapon
 * and level are passed in rather than taken from the fighter, and nothing is modified.
 */
#include "combat/weapon_sheet.hpp"

#include <cmath>

#include "base/scalar.hpp"
#include "combat/formulas.hpp"
#include "world/items/trinkets.hpp"
#include "world/items/weapons.hpp"

namespace {

// Rounds once, at the end: a single shot of 7 damage with a damage stat of 1.2 comes to 8.4 and
// shows as 8.
float shown_damage(const Fighter& fighter, float level_damage, int copies) {
    const float damage = copies > 1 ? copy_damage(fighter, level_damage) : level_damage;
    return std::round(fighter_stat(fighter, StatId::damage) * damage);
}

float range_factor(const Fighter& fighter, const AttackDef& attack, const AttackLevel& numbers,
                   float copy_size) {
    if (attack.size_reach) return copy_size * fighter_stat(fighter, StatId::attack_size);
    if (!attack_has_lifetime(attack, numbers)) return 1.0f;
    return fighter_stat(fighter, StatId::projectile_lifetime) *
           attack_speed_factor(fighter, attack);
}

int out_at_once(const AttackDef& attack, const WeaponLevel& level, bool charged) {
    // The held limit wins over `max_alive`, but only for the basic attack.
    if (level.max_held > 0 && !charged) return level.max_held;
    const bool limited = attack.kind == AttackKind::boomerang || attack.kind == AttackKind::mine;
    return limited ? level.max_alive : 0;
}

/// Setting mines off fires nothing: their numbers are on the other attack's sheet.
void sheet_hide_shot(WeaponSheet& sheet) {
    sheet.shows_damage = false;
    sheet.speed = 0.0f;
    sheet.range = 0.0f;
    sheet.blast_radius = 0.0f;
    sheet.shots = 1;
    sheet.shots_changed = false;
}

}  // namespace

WeaponSheet weapon_stats(const Fighter& fighter, WeaponId weapon, int level, bool charged) {
    const WeaponLevel& weapon_level = weapon_table[weapon].levels[level];
    const AttackDef& attack = weapon_attack(weapon_table[weapon], charged);
    const AttackLevel& numbers = level_attack(weapon_level, charged);

    // A teleport ignores the copies stat, so its shots, damage and blast keep their single-shot
    // values.
    const bool splits = attack.kind != AttackKind::teleport;
    const int copies = splits ? float_to_int(fighter_stat(fighter, StatId::copies)) : 1;
    const float copy_size = copies > 1 ? copy_size_factor : 1.0f;
    // `slot_fire` divides the cooldown by the same attack rate, and the two must agree or the card
    // shows a wrong interval. A charge takes 1 s at a stat of 1, so a stat of 1.25 gives 0.8 s.
    const float rate = fighter_stat(fighter, charged ? StatId::charge_speed : StatId::attack_rate);
    const float size = fighter_stat(fighter, StatId::attack_size);
    const float spread = fighter_stat(fighter, StatId::spread);
    const float movement = fighter_stat(fighter, StatId::weapon_movement);
    const float speed_factor = attack_speed_factor(fighter, attack);
    const float damage = shown_damage(fighter, numbers.damage, copies);
    const float range_before = attack_reach(attack, numbers);
    const float range = range_factor(fighter, attack, numbers, copy_size) * range_before;

    WeaponSheet sheet = {
        .damage = damage,
        .interval = (charged ? 1.0f : weapon_level.cooldown) / rate,
        .range = range,
        .blast_radius = numbers.blast_radius * attack.size * size * copy_size,
        .speed = attack.speed_stat ? numbers.speed * speed_factor : 0.0f,
        .spread = attack.spread * spread,
        .push = numbers.push * movement,
        .shots = numbers.shots * copies,
        .out_at_once = out_at_once(attack, weapon_level, charged),
        .shows_damage = numbers.damage > 0.0f,
        .damage_changed = damage != numbers.damage,
        .interval_changed = rate != 1.0f,
        .range_changed = range != range_before,
        .blast_changed = size != 1.0f || copies > 1,
        .speed_changed = speed_factor != 1.0f,
        .spread_changed = spread != 1.0f,
        .push_changed = movement != 1.0f,
        .shots_changed = copies > 1,
    };
    // Comes last because it overwrites figures filled in above.
    if (attack.kind == AttackKind::detonation) sheet_hide_shot(sheet);
    return sheet;
}
