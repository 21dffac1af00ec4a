// The life of the stage's breakable blocks and its training dummy.
#pragma once

#include "world/world.hpp"

constexpr float block_health = 30.0f;

/// A hit's flash fades by this much, on fighters as on objects.
constexpr float hit_flash_fade = 0.13333334f;  // per tick

inline bool stage_block_broken(const Stage& stage, const StageObject& object) {
    return object.cell >= 0 && stage.tiles[object.cell] == TileKind::empty;
}

/// Empties the block's cell until it respawns. The debris has the colour of the fighter in `slot`.
void stage_break_block(World& world, StageObject& block, int slot);

/// One tick of every object: broken blocks come back, flashes fade and swaying settles.
void stage_update(World& world);
