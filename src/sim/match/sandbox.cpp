/*
 * Adds and removes local fighters and leads the world back to the sandbox. The first fighter is
 * the model for newcomers, and `saved_fighter`, stored by `match_setup` on leaving the sandbox,
 * gives back the loadout afterwards.
 */
#include "sim/match/sandbox.hpp"

#include "combat/bots/nav.hpp"
#include "sim/match/appearance.hpp"
#include "sim/match/cheers.hpp"
#include "sim/match/roster.hpp"
#include "world/fighter/placement.hpp"
#include "world/items/loadout.hpp"
#include "world/stage/build.hpp"

namespace {

constexpr float sandbox_health = 1.0f;  // nobody is hurt there

}  // namespace

int match_add_fighter(World& world) {
    if (world.count == max_fighters) return no_slot;
    const int slot = world.count++;
    Fighter& fighter = world.fighters[slot];
    fighter = world.fighters[0];
    fighter_reset(fighter, world, slot);
    // Copied again after the reset, so the loadout is there whatever the reset did to it.
    items_copy(fighter, world.fighters[0]);
    fighter.is_bot = false;
    fighter.pvp = false;
    fighter.input = {};
    match_assign_colours(world.match);
    world.cues->sound_trigger(SoundId::equip);
    return slot;
}

void match_remove_fighter(World& world, int slot) {
    world_remove_fighter(world, slot);
    match_assign_colours(world.match);
    world.cues->sound_trigger(SoundId::unequip);
}

void sandbox_return(World& world) {
    Match& match = world.match;
    match.phase = MatchPhase::sandbox;
    match.pick_now = {};
    match.forfeited = match.forfeited_in_play = {};
    match_clear_cheers(match);
    world.count = 1;
    stage_build_sandbox(world.stage);
    // Has to follow the new stage, which the bots' navigation is built for.
    nav_build(world);
    world.projectiles.live.clear();
    world.cues->sandbox_enter();

    Fighter& fighter = world.fighters[0];
    const Fighter& saved = match.saved_fighter;
    // The match had set the slot counts to those of its rules, so they are restored along with the
    // items.
    fighter_set_slot_counts(fighter, saved.weapon_count, saved.trinket_count);
    items_copy(fighter, saved);
    fighter_respawn(fighter, world, sandbox_health);
}
