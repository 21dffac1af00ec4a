/*
 * Moves a fighter and clears what its last life or position left behind. The calls nest: a reset
 * empties the item slots and respawns, a respawn returns it to its spawn point, and that places it
 * by the feet. Every move ends in `corner_set`.
 */
#include "world/fighter/placement.hpp"

#include "world/fighter/damage.hpp"

namespace {

void corner_set(Fighter& fighter, Vec2 corner) {
    fighter.x = corner.x;
    fighter.y = corner.y;
    // `fighter_interpolate` draws between `prev_pos` and the box, so equal points leave nothing to
    // slide across.
    fighter.prev_pos = corner;
}

void motion_clear(Fighter& fighter) {
    body_set_velocity(fighter, {});
    fighter.contact_normal = {};
    fighter.ground_slope = 0.0f;
    fighter.down_held = false;
    fighter.on_ground = false;
    fighter.repeat_count = 0;
    fighter.hitstun = 0.0f;
    fighter.stun_taken = 0.0f;
    fighter.tumbling = false;
}

}  // namespace

void fighter_reset(Fighter& fighter, World& world, int slot) {
    fighter.weapon_ids = empty_item_slots;
    fighter.trinket_ids = empty_item_slots;
    // Set before the respawn, which picks the spawn point by it.
    fighter.slot = slot;
    fighter_respawn(fighter, world, 1.0f);
}

void fighter_place(Fighter& fighter, World& world, Vec2 feet) {
    fighter_charge_reset(fighter, world);
    motion_clear(fighter);
    // The size comes first, since the corner is worked out from it: feet at (100, 200) give the
    // corner (94, 176).
    fighter.w = fighter_width;
    fighter.h = fighter_height;
    fighter_set_feet(fighter, feet);
    fighter.safe_point = feet;
}

void fighter_return_to_spawn(Fighter& fighter, World& world) {
    fighter_place(fighter, world, world.stage.spawns[fighter.slot]);
}

void fighter_respawn(Fighter& fighter, World& world, float health) {
    fighter_return_to_spawn(fighter, world);
    fighter.cooldowns = {};
    fighter.slot_stamps = {};
    fighter.current_slot = 0;
    fighter.hit_flash = 0.0f;
    fighter.health = health;
    fighter.in_play = true;
}

void fighter_set_centre(Fighter& fighter, Vec2 centre) {
    corner_set(fighter, centre - Vec2{fighter.w, fighter.h} * 0.5f);
}

void fighter_set_feet(Fighter& fighter, Vec2 feet) {
    corner_set(fighter, feet - Vec2{fighter.w * 0.5f, fighter.h});
}
