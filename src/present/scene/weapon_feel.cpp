/*
 * Turns a fighter's charge, cooldown and shot clock into a blink, a shake, a darkened colour, a
 * dip and a kick. The slot effects start from cooldown_left, which measures the time left against
 * the weapon's cooldown after attack rate. The fighter is only read, so these can be called in any
 * order within a frame.
 */
#include "present/scene/weapon_feel.hpp"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/det_math.hpp"
#include "combat/formulas.hpp"
#include "present/jitter.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/projectile_list.hpp"

namespace {

constexpr std::uint64_t blink_half_period_ms = 80;
constexpr float suction_jitter = 0.6f;  // px at its full reach

// A quick weapon would only flicker, so it never dims.
constexpr float min_dimmed_cooldown = 0.25f;  // s
constexpr float cooldown_dimming = 0.65f;

constexpr float reload_start = 0.2f;  // share of the cooldown that the recoil has to itself
constexpr float reload_dip = 5.0f;    // px

constexpr float kick_rise_time = 0.1f;  // s
constexpr float kick_decay = 0.82f;     // share that is left after each tick

float effective_cooldown(const Fighter& fighter, int slot) {
    return fighter_weapon_stats(fighter, slot).cooldown /
           fighter_stat(fighter, StatId::attack_rate);
}

/// How far down the weapon has dipped, 0..1, at that tilt: steep in the middle of the reload.
float reload_dip_share(float tilt) {
    // The ends skip the power and stay exact. In between the dip lags the tilt: a tilt of 0.5
    // gives 0.0625, about 0.3 px of the 5.
    if (tilt == 1.0f || tilt == 0.0f) return tilt;
    return det_powf(std::fabs(tilt), 4.0f);
}

float jitter_reach(const ProjectileList& list, const Fighter& fighter, int slot) {
    // Leaves before cooldown_left, which needs a slot that holds a weapon.
    if (slot == no_slot) return std::max(fighter.charge, 0.0f);
    const float recoil = cooldown_left(fighter, slot);
    const Projectile* suction = suction_find(list, fighter, slot, 0);
    const float pull = suction && !suction->recalled ? suction_jitter * suction->length : 0.0f;
    // The strongest cause wins; they don't add up. Squaring lets the recoil die off early: half a
    // cooldown left counts as 0.25.
    return std::max({recoil * recoil, fighter.charge, pull});
}

}  // namespace

float cooldown_left(const Fighter& fighter, int slot) {
    const float cooldown = effective_cooldown(fighter, slot);
    // A weapon without cooldown counts as ready, which also avoids dividing by zero.
    return cooldown > 0.0f ? clamp01(fighter.cooldowns[slot] / cooldown) : 0.0f;
}

bool charge_blink_check(const Fighter& fighter) {
    // Odd 80 ms steps are lit: 80 to 159 ms is on, 160 to 239 ms is off.
    return fighter.charge >= 1.0f && SDL_GetTicks() / blink_half_period_ms % 2 == 1;
}

float cursor_charge_measure(const Fighter& fighter) {
    const float bonus = speed_bonus_fraction(fighter);
    if (fighter.charge >= 1.0f) return charge_blink_check(fighter) ? 1.0f : bonus;
    return std::max(fighter.charge, bonus);
}

Vec2 cursor_jitter_sample(const ProjectileList& list, const Fighter& fighter, int slot) {
    return random_jitter(jitter_reach(list, fighter, slot));
}

Color cooldown_tint_apply(const Fighter& fighter, int slot, Color color) {
    if (slot == no_slot || effective_cooldown(fighter, slot) < min_dimmed_cooldown) return color;
    return color_scale_rgb(color, 1.0f - cooldown_dimming * cooldown_left(fighter, slot));
}

void reload_tilt_apply(const Fighter& fighter, int slot, DrawParams& params) {
    const float reloading = 1.0f - reload_start;
    // Stays 0 for the first fifth of the cooldown. With 0.4 left it is (0.6 - 0.2) / 0.8 = 0.5,
    // where the sine peaks.
    const float phase =
        std::max((1.0f - cooldown_left(fighter, slot) - reload_start) / reloading, 0.0f);
    const float tilt = det_sinf(phase * pi);
    // The remainder lies within half a turn, so the weapon goes upright the shorter way.
    params.rotation += tilt * std::remainder(-half_pi - params.rotation, two_pi);
    params.position.y += reload_dip * reload_dip_share(tilt);
}

float weapon_kick_angle(const Fighter& fighter) {
    if (fighter.shot_clock < kick_rise_time) {
        const float risen = fighter.shot_clock / kick_rise_time;
        // Rises fast, then slows: halfway through the rise, 0.75 of the way is made.
        return mix(fighter.kick_from, fighter.kick_to, risen * (2.0f - risen));
    }
    const float ticks = (fighter.shot_clock - kick_rise_time) / tick_time;
    return fighter.kick_to * det_powf(kick_decay, ticks);
}
