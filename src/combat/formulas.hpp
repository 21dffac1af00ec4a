// The formulas that firing, hits, the aim guide, bots and drawing must agree on. None changes
// anything.
#pragma once

#include "world/fighter/fighter.hpp"
#include "world/items/weapons.hpp"
#include "world/projectile.hpp"

/// The size of each copy of a split attack.
constexpr float copy_size_factor = 0.75f;

/// The damage of each copy of a split attack.
float copy_damage(const Fighter& fighter, float damage);

/// The numbers that a weapon fires with at that charge, before its owner's stats.
AttackLevel attack_numbers(const WeaponDef& weapon, const WeaponLevel& level, float charge);

/// How far an attack reaches, px: its own range, or else what it travels in its active time.
float attack_reach(const AttackDef& attack, const AttackLevel& numbers);

/// Whether the Projectile Lifetime stat applies.
bool attack_has_lifetime(const AttackDef& attack, const AttackLevel& numbers);

/// The Projectile Speed stat where it applies, else 1.
float attack_speed_factor(const Fighter& fighter, const AttackDef& attack);

/// The part of the fighter's speed, px/s, that strengthens an attack in that direction.
float attack_carried_speed(const Fighter& fighter, const AttackDef& attack, Vec2 direction);

/// The damage factor that the fighter earns by moving at that speed.
float speed_power(const Fighter& fighter, float speed);

/// The speed bonus, 0..1, that a shot fired now would get.
float speed_bonus_fraction(const Fighter& fighter);

/// Where a shot leaves the weapon. Reads only `weapon`, `facing_left`, `angle` and `base`.
Vec2 muzzle_position(const Projectile& projectile);

/// Seconds that an attack launched at `speed` takes to cover `distance`.
float travel_time(const AttackDef& attack, float speed, float distance);

/// The strength left, 1 down to 0.1, after that share of the fade.
float fade_curve(float progress);

/// The share of a projectile's damage that is left at `point`.
float damage_fade(const Projectile& projectile, Vec2 point);

/// The damage factor that a projectile has earned by its ricochets.
float ricochet_bonus(const Projectile& projectile);

/// The length over which a beam or a rope fades; infinite for other attacks.
float projectile_max_length(const Projectile& projectile);

/// How strong a projectile looks at `point`: above 1 when ricochets or speed have boosted it.
float projectile_draw_size(const Projectile& projectile, Vec2 point);

/// The radius of a projectile's explosion: it grows with Attack Size, not with the level's size.
constexpr float projectile_blast_radius(const Projectile& projectile) {
    return projectile.blast * projectile.size_scale / projectile.size;
}

float blast_draw_radius(const Projectile& projectile);

/// The part of a strength above 1, up to 1.
float ramp_curve(float strength);
