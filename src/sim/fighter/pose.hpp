// How a fighter carries itself: its stance and size, the turning of its body, its footsteps and
// where it looks.
#pragma once

#include "world/world.hpp"

/// Crouches or rolls as Down asks, and fits the box to that and to the Size stat. The feet stay.
void fighter_stance_update(Fighter& fighter, World& world);

/// Turns the body of a tumbling or rolling fighter, and sounds its steps, crawl or roll.
void fighter_gait_update(Fighter& fighter, World& world);

/// Turns it toward its aim point and sets `aim_dir`.
void fighter_aim_update(Fighter& fighter);
