// The play field: a grid of cells, with slopes, breakable blocks and spawn points. The records in
// its lists travel as bytes: layout.cpp pins their fields in place.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/box.hpp"
#include "base/vec2.hpp"
#include "world/items/items.hpp"
#include "world/limits.hpp"

constexpr float tile_size = 16.0f;  // px

enum class TileKind : std::uint8_t {
    empty,
    solid,     ///< also every cell outside the grid
    platform,  ///< blocks only from above, and not while Down is held
    block,     ///< breakable; has a `StageObject`
    pit,       ///< puts a fighter back on its last safe ground
    finish,    ///< a race's finish line
    slope,     ///< under a `Slope`
};

/// The `cell` of the training dummy.
constexpr int no_cell = -1;

/// How fast the dummy starts to sway, rad/s, for each px/s of a sideways impulse.
constexpr float sway_per_impulse = 0.005f;

/// A breakable block or the training dummy.
struct StageObject : Box {
    float flash = 0.0f;           ///< 1 when hit, then fading
    float health = 0.0f;          ///< the dummy's runs negative and counts the damage taken
    float respawn_timer = 0.0f;   ///< s until a broken block comes back
    float tag_timer = 0.0f;       ///< s; as in `Fighter`
    float shock_cooldown = 0.0f;  ///< s
    float sway = 0.0f;            ///< rad
    float sway_speed = 0.0f;      ///< rad/s
    std::int32_t tag_owner = no_slot;
    WeaponId tag_weapon = no_item;
    std::int32_t cell = no_cell;  ///< a block's index in `Stage::tiles`
};

/// One straight inclined surface.
struct Slope {
    float anchor_x = 0.0f;  ///< where the surface meets `bottom`
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float slope = 0.0f;  ///< dy/dx
    float top = 0.0f;
    std::int32_t steep = 0;  ///< 1 when it is too steep to stand on
};

/// A projectile that its owner collides with for the length of one move.
using StageBox = Box;

struct Stage {
    std::vector<StageObject> objects;  ///< the blocks in map order, then the dummy
    std::vector<StageBox> oneway_boxes;
    std::vector<StageBox> solid_boxes;
    std::vector<Slope> slopes;
    std::vector<TileKind> tiles;              ///< row by row
    std::array<Vec2, max_fighters> spawns{};  ///< where each fighter's feet are placed
    std::int32_t rows = 0;
    std::int32_t columns = 0;
};
