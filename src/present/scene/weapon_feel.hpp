// How a weapon's charge, cooldown and recoil show, on the weapon in the hand and on the aim cursor.
// Blinking follows the wall clock, and shaking takes its chance from SDL's generator.
#pragma once

#include "base/vec2.hpp"
#include "present/render/color.hpp"
#include "present/render/primitives.hpp"
#include "world/fighter/fighter.hpp"
#include "world/projectile.hpp"

/// The share of a slot's cooldown that is left: 1 just fired, 0 ready. The slot must hold a weapon.
float cooldown_left(const Fighter& fighter, int slot);

/// True in the lit half of a full charge's blink.
bool charge_blink_check(const Fighter& fighter);

/// How brightly to flash, 0..1: the charge or the speed bonus, whichever is more.
float cursor_charge_measure(const Fighter& fighter);

/// A random offset that grows with charge, recoil and suction. `slot` holds a weapon or is
/// `no_slot`.
Vec2 cursor_jitter_sample(const ProjectileList& list, const Fighter& fighter, int slot);

/// Darkens the colour while a slow weapon cools down. `slot` holds a weapon or is `no_slot`.
Color cooldown_tint_apply(const Fighter& fighter, int slot, Color color);

/// Turns the weapon upright and dips it in the middle of its cooldown.
void reload_tilt_apply(const Fighter& fighter, int slot, DrawParams& params);

/// The main hand's recoil in radians, for a fighter that faces right.
float weapon_kick_angle(const Fighter& fighter);
