/*
 * Shared arithmetic that keeps no state, so equal inputs give equal answers to each caller. On the
 * firing side, attack_numbers supplies the base values, and attack_carried_speed feeds
 * speed_power, whose excess over 1 becomes the displayed bonus. On the projectile side,
 * damage_fade turns distance, rope length or age into one progress value for fade_curve, and the
 * drawn size multiplies that by ricochets and power.
 */
#include "combat/formulas.hpp"

#include <algorithm>
#include <cmath>

#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "combat/shapes.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"

namespace {

// A blended damage is a multiple of this.
constexpr float blend_damage_step = 5.0f;

// Speed adds a little damage even without a Speedometer.
constexpr float base_speed_damage = 0.05f;
constexpr float speed_damage_unit = 100.0f;  // px/s

// Leaves a tenth of the damage at the end of a fade.
constexpr float full_fade_loss = 0.9f;
constexpr float beam_fade_length = 540.0f;  // px
// Added, not compounded: two ricochets give a factor of 1.5.
constexpr float damage_per_ricochet = 0.25f;

}  // namespace

float copy_damage(const Fighter& fighter, float damage) {
    return std::max(1.0f, std::round(fighter_stat(fighter, StatId::damage_each) * damage));
}

AttackLevel attack_numbers(const WeaponDef& weapon, const WeaponLevel& level, float charge) {
    // Other weapons switch between two sets of numbers at full charge, with nothing in between.
    if (weapon.charge_blend != ChargeBlend::blend) return level_attack(level, charge >= 1.0f);
    const float damage = mix(level.basic.damage, level.charged.damage, charge);
    // From 10 to 40 damage, charge 0.6 gives 28, which rounds to 30. Fields not named here keep
    // their defaults, whatever the level holds for them.
    return {.damage = std::round(damage / blend_damage_step) * blend_damage_step,
            .range = mix(level.basic.range, level.charged.range, charge),
            .speed = mix(level.basic.speed, level.charged.speed, charge),
            .shots = level.basic.shots};
}

float attack_reach(const AttackDef& attack, const AttackLevel& numbers) {
    // An arc returns its range even when that is zero, and never falls through to the travel
    // estimate.
    if (numbers.range > 0.0f || attack.motion == Motion::arc) return numbers.range;
    const float travel = numbers.active_time * numbers.speed;
    return attack.motion == Motion::out_and_back ? travel * outward_share : travel;
}

bool attack_has_lifetime(const AttackDef& attack, const AttackLevel& numbers) {
    return numbers.active_time > 0.0f || (attack.fades && !attack.instant) || attack.tethered;
}

float attack_speed_factor(const Fighter& fighter, const AttackDef& attack) {
    return attack.speed_stat ? fighter_stat(fighter, StatId::projectile_speed) : 1.0f;
}

float attack_carried_speed(const Fighter& fighter, const AttackDef& attack, Vec2 direction) {
    const Vec2 velocity = body_velocity(fighter);
    // Without `forward_speed` the whole speed counts, whatever its direction. With it, running
    // right at 300 px/s adds nothing to a shot straight up, and moving backward never weakens one.
    if (!attack.forward_speed) return vec2_length(velocity);
    return fighter.tumbling ? 0.0f : std::max(0.0f, vec2_dot(direction, velocity));
}

float speed_power(const Fighter& fighter, float speed) {
    const float bonus = fighter_stat(fighter, StatId::speed_damage) + base_speed_damage;
    // At 400 px/s with a stat of 0.2 the factor is 1 + 400 * 0.25 / 100 = 2.
    return 1.0f + speed * bonus / speed_damage_unit;
}

float speed_bonus_fraction(const Fighter& fighter) {
    const WeaponId weapon = fighter_current_weapon(fighter);
    // A negative id means no weapon and must not reach the table.
    if (weapon < 0) return 0.0f;
    const AttackDef& attack = weapon_attack(weapon_table[weapon], fighter.charge >= 1.0f);
    return ramp_curve(speed_power(fighter, attack_carried_speed(fighter, attack, fighter.aim_dir)));
}

Vec2 muzzle_position(const Projectile& projectile) {
    const Vec2 offset = muzzle_offsets[projectile.weapon];
    // Mirrored with the facing, so the muzzle stays on the same side of the weapon when it flips.
    const float sideways = projectile.facing_left ? -offset.y : offset.y;
    return projectile.base + vec2_from_angle(projectile.angle, offset.x) +
           vec2_from_angle(projectile.angle + half_pi, sideways);
}

float travel_time(const AttackDef& attack, float speed, float distance) {
    const float accel = attack.accel;
    // The speed must not be zero, which plain_life checks before calling.
    if (accel <= 0.0f) return distance / speed;
    const float top_speed = attack.top_speed * speed;
    const float run_up_time = (top_speed - speed) / accel;
    const float run_up_distance = (speed + top_speed) * 0.5f * run_up_time;
    // From 100 px/s with accel 100 and a top of 200, the run-up takes 1 s and 150 px. A distance
    // of 250 px then takes 1.5 s.
    if (distance > run_up_distance) return run_up_time + (distance - run_up_distance) / top_speed;
    // The target lies inside the run-up: this solves distance = speed * t + accel * t * t / 2 for
    // t.
    return (std::sqrt(speed * speed + 2.0f * accel * distance) - speed) / accel;
}

float fade_curve(float progress) {
    // Progress past 1 counts as 1, so the result never drops below 0.1. Half way gives 0.55.
    return 1.0f - full_fade_loss * (progress < 1.0f ? progress : 1.0f);
}

float damage_fade(const Projectile& projectile, Vec2 point) {
    const AttackDef& attack = projectile_attack(projectile);
    if (!attack.fades) return 1.0f;
    switch (attack.kind) {
        case AttackKind::beam:
            return fade_curve(vec2_distance(projectile.head, point) / beam_fade_length);
        case AttackKind::hook:
            // A hook fades by how far its rope is out, so `point` plays no part.
            return fade_curve(vec2_distance(projectile.base, projectile.head) / projectile.range);
        default: return fade_curve(projectile_time(projectile) / projectile.fade_span);
    }
}

float ricochet_bonus(const Projectile& projectile) {
    return 1.0f + damage_per_ricochet * to_float(projectile.ricochet_count);
}

float projectile_max_length(const Projectile& projectile) {
    switch (projectile_kind(projectile)) {
        case AttackKind::beam: return beam_fade_length;
        case AttackKind::hook: return projectile.range;
        default: return infinity;
    }
}

float projectile_draw_size(const Projectile& projectile, Vec2 point) {
    return damage_fade(projectile, point) * ricochet_bonus(projectile) * projectile.power;
}

float blast_draw_radius(const Projectile& projectile) {
    return projectile_blast_radius(projectile);
}

float ramp_curve(float strength) {
    // 1.4 gives 0.4, anything up to 1 gives 0, and 2 or more gives 1.
    return clamp01(strength - 1.0f);
}
