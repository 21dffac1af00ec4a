// Putting a fighter somewhere: at the start of its life, of a round or of a match.
#pragma once

#include "base/vec2.hpp"
#include "world/world.hpp"

/// Makes it the fighter of that slot: at its spawn point, with empty item slots and 1 health.
void fighter_reset(Fighter& fighter, World& world, int slot);

/// Stands it at rest with its feet on the point, which becomes its safe point.
void fighter_place(Fighter& fighter, World& world, Vec2 feet);

void fighter_return_to_spawn(Fighter& fighter, World& world);

/// Brings it into play at its spawn point, with its first weapon in hand and no cooldowns.
void fighter_respawn(Fighter& fighter, World& world, float health);

/// Moves the box and nothing else. It is not drawn sliding there.
void fighter_set_centre(Fighter& fighter, Vec2 centre);

/// The same, by the middle of the box's bottom edge.
void fighter_set_feet(Fighter& fighter, Vec2 feet);
