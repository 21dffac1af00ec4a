/*
 * Moves the sandbox fighter and the rules between the world and the profile. `rules_aside` doubles
 * as the sign that the world is a server's: while it holds a value, the player's own rules are the
 * profile's copy, otherwise the world's. `sandbox_set_aside` fills it and `sandbox_take_back`
 * empties it, and repeating either call does nothing.
 */
#include "profile/sandbox.hpp"

#include <algorithm>

#include "base/box.hpp"
#include "profile/loadouts.hpp"
#include "world/fighter/placement.hpp"
#include "world/items/loadout.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float probe_spacing = 4.0f;  // px

// Feet exactly on the floor would count as inside it.
constexpr float floor_clearance = 1.0f;  // px

SandboxFighter sandbox_fighter_of(const Fighter& fighter) {
    Loadout carried = loadout_of(fighter);
    // All slots are kept, in use or not; on restoring, the counts in use come from the profile.
    carried.weapons.count = carried.trinkets.count = max_item_slots;
    return {.feet = box_bottom_centre(fighter),
            .current_slot = fighter.current_slot,
            .pvp = fighter.pvp,
            .weapons = carried.weapons,
            .trinkets = carried.trinkets,
            .weapon_levels = fighter.weapon_levels,
            .trinket_levels = fighter.trinket_levels};
}

void items_restore(Fighter& fighter, ItemKind kind, const SandboxFighter& saved) {
    const ItemSlots items = fighter_items(fighter, kind);
    const SavedSlots& slots = saved_slots(saved, kind);
    // The owned levels go in first, because a slot saved with `owned_level` takes its item's level
    // from them below.
    std::ranges::copy(saved_owned_levels(saved, kind), items.owned_levels.begin());
    for (int slot = 0; slot < max_item_slots; ++slot) {
        const ItemId id = slots.ids[slot];
        const int unsaved_level = id == no_item ? 0 : items.owned_levels[id];
        items.ids[slot] = id;
        items.slot_levels[slot] =
            slots.levels[slot] == owned_level ? unsaved_level : slots.levels[slot];
    }
}

// Tests points 4 px apart, starting at the top left corner: a half width of 10 gives x offsets of
// -10, -6, -2, 2, 6 and 10.
bool room_at(const Stage& stage, Vec2 centre, Vec2 half_size) {
    for (float dy = -half_size.y; dy <= half_size.y; dy += probe_spacing) {
        for (float dx = -half_size.x; dx <= half_size.x; dx += probe_spacing) {
            if (stage_point_solid(stage, centre + Vec2{dx, dy})) return false;
        }
    }
    return true;
}

void place_restore(Fighter& fighter, const Stage& stage, Vec2 feet) {
    const Vec2 half_size = Vec2{fighter.w, fighter.h} * 0.5f;
    // With feet at y 100 and a height of 20 the centre is at 89 and the box ends at 99. If a
    // tested point is solid, the fighter stays where it is.
    const Vec2 centre = {feet.x, feet.y - half_size.y - floor_clearance};
    if (room_at(stage, centre, half_size)) fighter_set_centre(fighter, centre);
}

}  // namespace

Rules& own_rules(Profile& profile, World& world) {
    return profile.rules_aside ? *profile.rules_aside : world.match.rules;
}

SandboxFighter own_sandbox_fighter(const Profile& profile, const World& world, const Seats& seats) {
    if (profile.rules_aside && profile.sandbox) return *profile.sandbox;
    // Outside the sandbox phase the fighter may carry the match's items, so the match's saved copy
    // is used.
    return sandbox_fighter_of(world.match.phase == MatchPhase::sandbox ? local_fighter(seats, world)
                                                                       : world.match.saved_fighter);
}

void sandbox_restore(const Profile& profile, World& world, const Seats& seats) {
    Fighter& fighter = local_fighter(seats, world);
    if (!profile.sandbox) {
        fighter.weapon_ids[0] = weapon_sword;
        return;
    }
    const SandboxFighter& saved = *profile.sandbox;
    for (const ItemKind kind : item_kinds) items_restore(fighter, kind, saved);
    fighter.pvp = saved.pvp;
    fighter_set_slot_counts(fighter, profile.weapon_slots, profile.trinket_slots);
    // Relies on the slot counts set just before: with a `weapon_count` of 2, a saved slot 5
    // becomes 1.
    fighter.current_slot = std::clamp(saved.current_slot, 0, fighter.weapon_count - 1);
    place_restore(fighter, world.stage, saved.feet);
}

void sandbox_set_aside(Profile& profile, const World& world, const Seats& seats) {
    // A second call would take the server's rules for the player's own.
    if (profile.rules_aside) return;
    // Taken before `rules_aside` is set; afterwards `own_sandbox_fighter` would return the older
    // copy already in the profile.
    profile.sandbox = own_sandbox_fighter(profile, world, seats);
    profile.rules_aside = world.match.rules;
}

void sandbox_take_back(Profile& profile, World& world, const Seats& seats) {
    if (!profile.rules_aside) return;
    world.match.rules = *profile.rules_aside;
    profile.rules_aside.reset();
    sandbox_restore(profile, world, seats);
}
