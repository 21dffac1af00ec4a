/*
 * Carries out what a hit does to its victim: lost health, stun, knockback and, at zero health,
 * death. `fighter_take_hit` runs these in order and the match decides how much applies, while
 * `hit_knockback` computes the throw from the hit and a position alone. Sounds and pictures go out
 * through `world.cues` and nothing comes back from them.
 */
#include "world/fighter/damage.hpp"

#include <algorithm>

#include "base/scalar.hpp"
#include "world/fighter/impulse.hpp"
#include "world/items/trinkets.hpp"
#include "world/projectile_list.hpp"

namespace {

constexpr float base_knockback = 60.0f;        // px/s
constexpr float knockback_per_damage = 30.0f;  // px/s
constexpr float max_knockback = 4500.0f;       // px/s
constexpr float race_knockback_share = 0.5f;

// Closer to its source than this, a hit has no direction and throws straight up.
constexpr float min_knockback_distance = 1.0f;  // px
constexpr Vec2 straight_up = {0.0f, -1.0f};

// Bends every knockback upward, so that it takes its victim off the ground.
constexpr Vec2 knockback_lift = {0.0f, -0.35f};

constexpr float death_shake = 0.75f;
constexpr BurstParams death_burst = {
    .gravity = 300.0f, .life = 0.8f, .size = 4.0f, .speed = 260.0f, .spread = pi, .count = 40};

}  // namespace

void fighter_take_hit(Fighter& fighter, World& world, const Hit& hit) {
    const bool race = match_race_running(world.match);
    // In a race or the sandbox a hit costs no health, but the flash, stun and knockback still
    // follow.
    if (!race && world.match.phase != MatchPhase::sandbox) fighter.health -= to_float(hit.damage);
    fighter.hit_flash = 1.0f;
    fighter_add_stun(fighter, hit.hitstun);

    const float scale =
        (race ? race_knockback_share : 1.0f) * fighter_stat(fighter, StatId::knockback_taken);
    fighter_apply_knockback(fighter, hit.attacker, hit_knockback(hit, box_centre(fighter)) * scale);

    if (fighter.health <= 0.0f) {
        fighter_die(fighter, world);
        // The range check comes first because the slot indexes the array below. A hit without a
        // valid attacker, or on oneself, earns no kill.
        if (index_valid(hit.attacker, max_fighters) && hit.attacker != fighter.slot) {
            ++world.fighters[hit.attacker].kills;
        }
    }
}

Vec2 hit_knockback(const Hit& hit, Vec2 target) {
    const Vec2 offset = target - hit.source;
    const Vec2 away =
        vec2_length(offset) > min_knockback_distance ? vec2_normalize(offset) : straight_up;
    // 10 damage gives 10 * 30 + 60 = 360 px/s before the hit's own factor. The cap is reached at
    // 148 damage.
    const float strength =
        std::min(to_float(hit.damage) * knockback_per_damage + base_knockback, max_knockback);
    // Normalizing again makes the lift change the direction but not the strength: a push along (1,
    // 0) becomes about (0.94, -0.33).
    return vec2_normalize(away + knockback_lift) * strength * hit.knockback;
}

void fighter_charge_reset(Fighter& fighter, World& world) {
    // Sent before the fields are cleared, so a receiver still sees the charge that ends. It is
    // sent even if the fighter was not charging.
    world.cues->charge_stop(fighter);
    fighter.charge = 0.0f;
    fighter.charging = false;
    fighter.charged_queued = false;
}

void fighter_die(Fighter& fighter, World& world) {
    // Sets health to exactly zero, whatever the last hit took beyond it. Kills are not counted
    // here but in `fighter_take_hit`.
    fighter.health = 0.0f;
    fighter.in_play = false;
    fighter_charge_reset(fighter, world);
    projectiles_kill_owner(world.projectiles, fighter.slot);
    world.cues->sound_trigger(SoundId::death);
    world.cues->burst_trigger(fighter.slot, box_centre(fighter), 0.0f, death_burst);
    world.cues->shake_trigger(death_shake);
}
