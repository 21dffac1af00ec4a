// Which slots fire when the trigger is pulled, and what letting go or pressing again does.

#include <algorithm>
#include <functional>

#include "base/scalar.hpp"
#include "combat/firing.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/projectile_list.hpp"

namespace {

// Each further Doubler repeats the shot this much later.
constexpr float repeat_interval = 0.15f;  // s

// However many wisps are held, all have left after this time.
constexpr float wisp_release_time = 0.6f;  // s

// Reads the level stored for that trinket slot. `slot` must be below `trinket_count`, as both
// loops below keep it.
const StatBlock& trinket_slot_stats(const Fighter& fighter, int slot) {
    return trinket_table[fighter.trinket_ids[slot]].levels[fighter.trinket_slot_levels[slot]];
}

/// Fires the slot if it is ready, and starts its cooldown.
bool slot_fire(World& world, Fighter& fighter, const FireRequest& request) {
    const int slot = fighter_weapon_slot(fighter, request.slot);
    if (slot == no_slot || fighter.cooldowns[slot] > 0.0f) return false;
    // Gives up without touching the cooldown, so the slot can fire as soon as it is no longer
    // full.
    if (slot_full(world.projectiles, fighter, slot)) return false;
    const bool fired = attack_fire(world, fighter, request);
    const float cooldown = fighter_weapon_stats(fighter, slot).cooldown;
    // A cooldown of 0.5 s at an attack rate of 1.25 becomes 0.4 s. A shot that `attack_fire`
    // turned down costs nothing, and the slot may try again at the next call.
    fighter.cooldowns[slot] = fired ? cooldown / fighter_stat(fighter, StatId::attack_rate) : 0.0f;
    return fired;
}

// Two Doublers queue the shot again after 0.15 s and 0.3 s, each with the damage factor of its own
// level. New entries go behind those still waiting from earlier shots, and once `max_repeats` are
// waiting the rest are dropped.
void repeats_queue(Fighter& fighter, float charge) {
    int doublers = 0;
    for (int slot = 0; slot < fighter.trinket_count && fighter.repeat_count < max_repeats; ++slot) {
        if (fighter.trinket_ids[slot] != trinket_doubler) continue;
        fighter.repeats[fighter.repeat_count++] = {
            .charge = charge,
            .delay = to_float(++doublers) * repeat_interval,
            .damage_factor = trinket_slot_stats(fighter, slot).repeat_damage,
            .slot = fighter.current_slot};
    }
}

/// The damage factor of each off-hand: the first gets the best Dual Wield.
PerItemSlot<float> off_hand_factors(const Fighter& fighter) {
    PerItemSlot<float> factors{};
    for (int slot = 0; slot < fighter.trinket_count; ++slot) {
        if (fighter.trinket_ids[slot] != trinket_dual_wield) continue;
        factors[slot] = trinket_slot_stats(fighter, slot).off_hand_damage;
    }
    // Slots without Dual Wield left a 0, which the descending sort moves behind the real factors:
    // 0, 0.3, 0, 0.5 becomes 0.5, 0.3, 0, 0. The n-th off-hand can then take the n-th factor.
    std::ranges::sort(factors, std::greater{});
    return factors;
}

}  // namespace

// Only the shot from the current slot queues repeats. The off-hands are tried whether or not it
// fired, each against its own cooldown.
void firing_update(World& world, Fighter& fighter, float charge) {
    if (slot_fire(world, fighter, {.charge = charge, .slot = fighter.current_slot})) {
        repeats_queue(fighter, charge);
    }
    PerItemSlot<int> slots{};
    const int off_hands = fighter_off_hands(fighter, slots);
    const PerItemSlot<float> factors = off_hand_factors(fighter);
    for (int index = 0; index < off_hands; ++index) {
        slot_fire(world, fighter,
                  {.charge = charge,
                   .damage_factor = factors[index],
                   .slot = slots[index],
                   .hand = index + 1});
    }
}

// A repeat goes straight to `attack_fire`, so it neither waits for the slot's cooldown nor
// restarts it. One that comes due after a weapon switch is dropped without firing.
void repeats_update(World& world, Fighter& fighter) {
    int kept = 0;
    for (int index = 0; index < fighter.repeat_count; ++index) {
        RepeatShot& shot = fighter.repeats[index];
        shot.delay -= tick_time;
        if (shot.delay > 0.0f) {
            // Compacts in place: `kept` never passes `index`, so no unread entry is overwritten.
            fighter.repeats[kept++] = shot;
        } else if (fighter_current_weapon(fighter) != no_item &&
                   shot.slot == fighter.current_slot) {
            attack_fire(world, fighter,
                        {.charge = shot.charge,
                         .damage_factor = shot.damage_factor,
                         .slot = shot.slot,
                         .repeat = true,
                         .secondary = true});
        }
    }
    fighter.repeat_count = kept;
}

void projectiles_release_held(ProjectileList& list, const Fighter& fighter) {
    const auto is_held = [&](const Projectile& projectile) {
        return projectile_owned(projectile, fighter) && projectile.held;
    };
    const auto count = static_cast<int>(std::ranges::count_if(list.live, is_held));
    if (count == 0) return;
    // With 12 wisps the gap is at most 0.6 / 12 = 0.05 s, so the last leaves within 0.55 s of the
    // first.
    const float gap = std::min(wisp_launch_gap, wisp_release_time / to_float(count));
    int released = 0;
    for (Projectile& wisp : list.live) {
        if (!is_held(wisp)) continue;
        wisp.held = false;
        // Measured on the wisp's own age, since wisps can differ in age. The first gets its
        // present age and stops counting as in orbit at once; the others circle until their age
        // catches up.
        wisp.event_time = to_float(released++) * gap + wisp.age;
    }
}

bool projectiles_recall(World& world, const Fighter& fighter) {
    const int slot = fighter_weapon_slot(fighter, fighter.current_slot);
    const bool charge_pressed = fighter_button_pressed(fighter, Action::charge);
    const bool attack_pressed = fighter_button_pressed(fighter, Action::attack);
    if (slot == no_slot || !(charge_pressed || attack_pressed)) return false;

    ProjectileList& list = world.projectiles;
    const auto from_slot = [&](const Projectile& projectile) {
        return projectile.owner == fighter.slot && projectile.slot == slot;
    };
    // A ball already called back does not count, so a further press is not taken as another
    // recall.
    const bool ball_out = std::ranges::any_of(list.live, [&](const Projectile& ball) {
        return from_slot(ball) && projectile_kind(ball) == AttackKind::ball_throw && !ball.recalled;
    });
    const bool boomerangs_out =
        weapon_table[fighter.weapon_ids[slot]].basic.kind == AttackKind::boomerang &&
        slot_full(list, fighter, slot);
    // Either button calls a ball back, but boomerangs need the charge button and a slot at its
    // limit.
    if (!ball_out && !(boomerangs_out && charge_pressed)) return false;

    for (Projectile& projectile : list.live) {
        if (from_slot(projectile)) projectile.recalled = true;
    }
    return true;
}
