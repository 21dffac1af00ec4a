// Moving a body through the stage. Fighters, bouncing projectiles and the bots' forecasts all use
// this one routine.
#pragma once

#include "world/body.hpp"
#include "world/stage/stage.hpp"

/// Moves the body by one tick of its velocity against tiles, slopes and the stage's temporary
/// boxes. What stops it zeroes that part of its velocity. Sets `on_ground`, `ground_slope` and
/// `contact_normal`.
void stage_move_body(const Stage& stage, Body& body);
