/*
 * Gives the other bot code its senses: a delayed view of the target, the useful range of a weapon,
 * incoming shots and clear lines. The delay comes from a ring of past target positions in the
 * brain, written by `bot_target_remember` and read by `bot_target_seen`, so a position must be
 * noted before one is asked for. The remaining queries work from the present world and keep
 * nothing between calls.
 */
#include "combat/bots/bot.hpp"

#include <algorithm>

#include "combat/formulas.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float reach_allowance = 6.0f;    // px, half a target
constexpr float whip_crack_margin = 8.0f;  // px round the tip, the only part that blasts
constexpr float wide_band = 80.0f;         // px

constexpr float threat_min_speed = 50.0f;  // px/s
constexpr float threat_lookahead = 0.4f;   // s
constexpr float threat_distance = 18.0f;   // px

constexpr float sight_samples_per_px = 0.25f;

bool projectile_passes_near(const Projectile& projectile, Vec2 point) {
    if (!(vec2_length(projectile.velocity) >= threat_min_speed)) return false;
    const Vec2 offset = point - projectile.head;
    const float time =
        vec2_dot(offset, projectile.velocity) / vec2_length_squared(projectile.velocity);
    return time > 0.0f && time < threat_lookahead &&
           vec2_length(offset - projectile.velocity * time) < threat_distance;
}

}  // namespace

Vec2 bot_hand(const Bot& bot) {
    return fighter_hand_position(bot.fighter, 0);
}

// The index moves before the write, so `history_index` names the newest entry.
void bot_target_remember(Bot& bot) {
    BotBrain& brain = bot.brain;
    brain.history_index = (brain.history_index + 1) % bot_history_length;
    brain.history[brain.history_index] = box_centre(bot_target(bot));
    brain.history_count = std::min(bot_history_length, brain.history_count + 1);
}

Vec2 bot_target_seen(const Bot& bot, int ticks_earlier) {
    const BotBrain& brain = bot.brain;
    // Until enough ticks have been noted, the oldest entry stands in for the one wanted.
    const int age =
        std::min(bot.difficulty.reaction_ticks + ticks_earlier, brain.history_count - 1);
    // Index 2 less an age of 5 gives -3; adding the length first keeps the remainder from going
    // negative.
    return brain.history[(brain.history_index - age + bot_history_length) % bot_history_length];
}

RangeBand bot_weapon_range(const Fighter& fighter, int slot, bool charged) {
    if (fighter_weapon_slot(fighter, slot) == no_slot) return {};
    const WeaponDef& weapon = weapon_table[fighter.weapon_ids[slot]];
    const AttackDef& attack = weapon_attack(weapon, charged);
    const AttackLevel& level = level_attack(fighter_weapon_stats(fighter, slot), charged);

    if (weapon.basic.kind == AttackKind::grenade) {
        return charged ? RangeBand{0.0f, level.blast_radius} : weapon.bot_range;
    }
    const float reach = attack_reach(attack, level);
    if (charged && attack.kind == AttackKind::lash) {
        // A reach of 90 px gives a band from 82 to 98.
        return {reach - whip_crack_margin, reach + whip_crack_margin};
    }
    const float far = std::min(reach + reach_allowance, weapon.bot_range.far);
    // Near never exceeds far, even when the real reach ends short of the weapon's preferred near
    // distance.
    return {std::min(far, weapon.bot_range.near), far};
}

bool bot_range_wide(RangeBand band) {
    return band.far - band.near >= wide_band;
}

int bot_grapple_slot(const Fighter& fighter) {
    for (int slot = 0; slot < fighter.weapon_count; ++slot) {
        const WeaponId weapon = fighter.weapon_ids[slot];
        if (weapon != no_item && weapon_table[weapon].basic.kind == AttackKind::hook) return slot;
    }
    return no_slot;
}

bool bot_threat(const World& world, const Fighter& fighter) {
    const Vec2 centre = box_centre(fighter);
    return std::ranges::any_of(world.projectiles.live, [&](const Projectile& projectile) {
        return projectile.owner != fighter.slot && !projectile.dead && !projectile.latched &&
               projectile_passes_near(projectile, centre);
    });
}

bool bot_line_clear(const Stage& stage, Vec2 from, Vec2 offset) {
    // One sample for every 4 px: an offset of 40 px is tested at 4, 8 and so on up to 36. The two
    // ends are left out, and a zero offset counts as clear without reaching the division.
    const int samples = float_to_int(vec2_length(offset) * sight_samples_per_px);
    for (int sample = 1; sample < samples; ++sample) {
        const Vec2 point = from + offset * to_float(sample) / to_float(samples);
        if (stage_point_solid(stage, point)) return false;
    }
    return true;
}
