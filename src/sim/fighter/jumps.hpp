// Everything that the Jump button does: jumps from the ground, slides and jumps on walls with a
// Climb Claw, and the dash of Wings.
#pragma once

#include "world/world.hpp"

/// Spends a press on the first that is possible of a wall jump, a ground jump and a dash. Up jumps
/// too, unless the fighter is `hooked` and it reels the rope.
void fighter_jump_update(Fighter& fighter, World& world, bool hooked);

/// Letting go early makes a jump lower.
void fighter_jump_cut_update(Fighter& fighter, bool hooked);

/// After a move: a Climb Claw keeps for a moment the speed at which the fighter ran into a wall,
/// and gives it back in a wall jump.
void fighter_wall_grab_update(Fighter& fighter, float vx_before_move);
