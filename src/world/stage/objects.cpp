/*
 * Keeps the stage's blocks and dummy going from tick to tick. A block is broken exactly while its
 * tile is empty: `stage_break_block` empties it and starts the countdown, and `stage_update` sends
 * such blocks to `block_respawn_update` until the tile is written back. Sway, flash and timers run
 * for every object, broken or not.
 */
#include "world/stage/objects.hpp"

#include <algorithm>

#include "base/scalar.hpp"

namespace {

constexpr float block_respawn_time = 8.0f;  // s

// A struck object sways like a damped spring.
constexpr float sway_stiffness = 140.0f;  // 1/s^2
constexpr float sway_damping = 5.0f;      // 1/s
constexpr float max_sway = 0.7f;          // rad

constexpr BurstParams block_debris = {
    .gravity = 500.0f, .life = 0.6f, .size = 4.0f, .speed = 160.0f, .spread = pi, .count = 14};

bool fighter_in_the_way(const World& world, const Box& box) {
    return std::ranges::any_of(world_fighters(world), [&box](const Fighter& fighter) {
        return fighter.in_play && boxes_overlap(fighter, box);
    });
}

void block_respawn_update(World& world, StageObject& block) {
    block.respawn_timer -= tick_time;
    // The timer keeps falling below zero while a fighter overlaps the block, which then returns on
    // the first clear tick. Filling the cell earlier would enclose the fighter in a blocking tile.
    if (block.respawn_timer <= 0.0f && !fighter_in_the_way(world, block)) {
        world.stage.tiles[block.cell] = TileKind::block;
        block.health = block_health;
    }
}

void sway_update(StageObject& object) {
    const float acceleration = -object.sway * sway_stiffness - object.sway_speed * sway_damping;
    // The new speed, not the old one, moves the angle below; the other order would feed energy
    // into the swing.
    object.sway_speed += acceleration * tick_time;
    object.sway = std::clamp(object.sway_speed * tick_time + object.sway, -max_sway, max_sway);
}

}  // namespace

void stage_break_block(World& world, StageObject& block, int slot) {
    // Needs a real block: the dummy's `cell` of -1 would index before the first tile.
    world.stage.tiles[block.cell] = TileKind::empty;
    block.respawn_timer = block_respawn_time;
    world.cues->burst_trigger(slot, box_centre(block), 0.0f, block_debris);
    world.cues->sound_trigger(SoundId::block_break);
}

void stage_update(World& world) {
    for (StageObject& object : world.stage.objects) {
        if (stage_block_broken(world.stage, object)) block_respawn_update(world, object);
        sway_update(object);
        // From 1 a flash is gone on the eighth tick, as seven steps take off only 0.93.
        object.flash = std::max(object.flash - hit_flash_fade, 0.0f);
        object.tag_timer -= tick_time;
        object.shock_cooldown -= tick_time;
    }
}
