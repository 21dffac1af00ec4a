/*
 * Button edges and the state kept on the fighter become calls of firing_update, whose last
 * argument is the charge: 0 for a basic attack, 1 for a full one. One update deals in turn with
 * released projectiles, hooks and recalls, a waiting charged shot, Attack, and Charge. A hook let
 * go or a recall ends it early. charging and charge describe the charge being built,
 * charged_queued a full one that waits for the cooldown, and attack_consumed an Attack press
 * already spent.
 */
#include "sim/fighter/attack.hpp"

#include <algorithm>

#include "combat/firing.hpp"
#include "sim/fighter/bursts.hpp"
#include "sim/match/commands.hpp"
#include "world/fighter/damage.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/projectile_list.hpp"

namespace {

constexpr float full_charge = 1.0f;

// The most charge that still fires the basic attack.
constexpr float almost_full_charge = 0.999f;

// The hum starts only here, so that a tap of Charge makes none.
constexpr float audible_charge = 0.15f;

/// Null with an empty hand.
const WeaponDef* weapon_in_hand(const Fighter& fighter) {
    const WeaponId id = fighter_current_weapon(fighter);
    return id < 0 ? nullptr : &weapon_table[id];
}

bool weapon_cooling(const Fighter& fighter) {
    return weapon_in_hand(fighter) != nullptr && fighter.cooldowns[fighter.current_slot] > 0.0f;
}

/// A request beyond either end of the slots wraps round.
void slot_select(Fighter& fighter, World& world, int request) {
    const int count = fighter.weapon_count;
    // The remainder of a negative number is negative in C++, hence the added count: with 3 slots,
    // -1 gives 2, and 3 gives 0. The count must not be 0.
    const int slot = (request % count + count) % count;
    if (slot == fighter.current_slot) return;

    world.cues->sound_trigger(SoundId::select);
    if (weapon_in_hand(fighter) != nullptr) {
        // The newest stamp goes to the slot being left, so this comes before the change of slot.
        fighter.slot_stamps[fighter.current_slot] = ++fighter.stamp_counter;
    }
    fighter.current_slot = slot;
}

void level_keys_apply(Fighter& fighter, World& world) {
    const int delta = static_cast<int>(fighter_button_pressed(fighter, Action::level_up)) -
                      static_cast<int>(fighter_button_pressed(fighter, Action::level_down));
    if (delta != 0 && weapon_in_hand(fighter) != nullptr) {
        item_level_adjust(world, fighter.weapon_slot_levels[fighter.current_slot], delta);
    }
}

/// A press with the Grapple in hand lets go of its latched hook. True when it did.
bool hook_release(const Fighter& fighter, ProjectileList& projectiles) {
    const bool pressed = fighter_button_pressed(fighter, Action::attack) ||
                         fighter_button_pressed(fighter, Action::charge);
    const Projectile* hook = pressed ? hook_attached(projectiles, fighter) : nullptr;
    if (hook == nullptr || hook->slot != fighter_weapon_slot(fighter, fighter.current_slot)) {
        return false;
    }
    projectiles_kill_kind(projectiles, fighter, AttackKind::hook);
    return true;
}

/// Attack during a charge fires it early, unless Attack is the weapon's detonator.
void attack_trigger(Fighter& fighter, World& world, bool weapon_ready) {
    const WeaponDef* weapon = weapon_in_hand(fighter);
    const bool detonator = weapon != nullptr && weapon->basic.kind == AttackKind::detonation;
    // A cooling weapon or a detonator gets charge 0 and leaves the charge in progress as it is.
    if (!fighter.charging || detonator || !weapon_ready) {
        firing_update(world, fighter, 0.0f);
        return;
    }
    const bool may_fire_charged = weapon != nullptr && weapon->release_charged;
    // Capped, a full charge of 1 becomes 0.999, while 0.4 passes unchanged.
    firing_update(world, fighter,
                  may_fire_charged ? fighter.charge : std::min(fighter.charge, almost_full_charge));
    fighter_charge_reset(fighter, world);
}

void charge_build(Fighter& fighter, World& world) {
    const float before = fighter.charge;
    // A full charge returns here, so the ready sound and burst come once for each charge.
    if (before >= full_charge) return;
    const float gain = fighter_stat(fighter, StatId::charge_speed) * tick_time;
    fighter.charge = std::min(gain + before, full_charge);

    if (before < audible_charge && fighter.charge >= audible_charge) {
        world.cues->charge_start(fighter);
    }
    if (fighter.charge >= full_charge) {
        world.cues->charge_stop(fighter);
        world.cues->sound_trigger(SoundId::ready);
        world.cues->burst_trigger(fighter.slot, fighter_hand_position(fighter, 0), 0.0f,
                                  charge_ready_burst);
    }
}

/// A full charge is not lost to a cooldown: it waits for its end.
void charge_release(Fighter& fighter, World& world) {
    world.cues->charge_stop(fighter);
    if (weapon_cooling(fighter) && fighter.charge >= full_charge) {
        fighter.charged_queued = true;
    } else {
        firing_update(world, fighter, fighter.charge);
    }
    // Cleared for a queued shot too: the flag stands for the full charge, and a new one can build
    // meanwhile.
    fighter.charge = 0.0f;
    fighter.charging = false;
}

void charge_update(Fighter& fighter, World& world) {
    if (fighter_button_pressed(fighter, Action::charge) && weapon_in_hand(fighter) != nullptr) {
        fighter.charging = true;
    }
    if (!fighter.charging) return;
    if (fighter_button_held(fighter, Action::charge)) {
        charge_build(fighter, world);
    } else if (fighter_button_released(fighter, Action::charge)) {
        charge_release(fighter, world);
    }
}

}  // namespace

void fighter_switch_weapon(Fighter& fighter, World& world) {
    const int request = fighter.input.weapon_slot;
    if (request != no_slot) slot_select(fighter, world, request);
    // After the switch, so that the level keys act on the weapon just chosen.
    if (world.match.phase == MatchPhase::sandbox) level_keys_apply(fighter, world);
}

void fighter_update_attack(Fighter& fighter, World& world) {
    // Before the early return below, so that held projectiles are let go on that tick as well.
    if (fighter_button_released(fighter, Action::attack)) {
        projectiles_release_held(world.projectiles, fighter);
    }
    if (hook_release(fighter, world.projectiles) || projectiles_recall(world, fighter)) {
        // An Attack that did this must not fire while it stays held. A Charge press starts no
        // charge either, because the return skips charge_update.
        fighter.attack_consumed = fighter_button_pressed(fighter, Action::attack);
        return;
    }

    // Read before the queued shot clears its flag: on that tick Attack still counts the weapon as
    // not ready, and cannot fire a new charge early.
    const bool weapon_ready = !weapon_cooling(fighter) && !fighter.charged_queued;
    if (fighter.charged_queued && !weapon_cooling(fighter)) {
        firing_update(world, fighter, full_charge);
        fighter.charged_queued = false;
    }

    if (!fighter_button_held(fighter, Action::attack)) {
        fighter.attack_consumed = false;
    } else if (!fighter.attack_consumed) {
        attack_trigger(fighter, world, weapon_ready);
    }
    // Last, so that Attack fires the charge as it stood before this tick's gain.
    charge_update(fighter, world);
}
