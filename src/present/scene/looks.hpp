// How fighters and their attacks look to the player at this machine: their colours and what they
// wear. The world's drawing and the interface share these rules.
#pragma once

#include "input/seats.hpp"
#include "present/render/color.hpp"
#include "present/sheets/sheet_set.hpp"
#include "world/world.hpp"

/// A world and the player who watches it. Alone in the sandbox, their fighter shows their own
/// choices at once, without waiting for the world to take them over.
struct Viewpoint {
    const World& world;
    const Seats& seats;
    const int& own_color;    ///< a row of `player_colors`, or `no_color`
    const int& own_fashion;  ///< a row of `fashion_items`
};

/// The colour of the fighter in that slot, never dimmed.
Color fighter_full_color(const Viewpoint& view, int slot);

/// In a shared sandbox, those who cannot fight the player are dimmed.
Color fighter_color(const Viewpoint& view, int slot);

int fighter_fashion(const Viewpoint& view, int slot);

/// A new fighter has no size until it first moves, which in a match is only after the picks.
constexpr float fighter_drawn_size(const Fighter& fighter) {
    return fighter.size > 0.0f ? fighter.size : 1.0f;
}

/// The world y of the top of the fighter's head, with whatever it wears.
float head_top_measure(const Viewpoint& view, const SheetSet& sheets, const Fighter& fighter);

/// The colour of the projectile's owner. It slides over from the last owner's after an airblast.
Color entity_color(const Viewpoint& view, const Projectile& projectile);

/// Below a strength of 1, a colour turns grey and dark.
Color color_fade(Color color, float strength);

/// How hard something shakes at a boost of 1, the most that speed or ricochets can give it.
constexpr float boost_jitter = 2.0f;  // px

/// How a projectile shows the strength that it has left.
struct ProjectileLook {
    Color color;         ///< `entity_color`, faded below full strength
    float boost = 0.0f;  ///< 0..1, the strength above full: it shakes, flashes and sparks
};

ProjectileLook projectile_look(const Viewpoint& view, const Projectile& projectile);
