// The part of the stage that the canvas shows. Positions are those of the view's top-left corner.
#pragma once

#include "input/seats.hpp"
#include "world/world.hpp"

struct Camera {
    Vec2 position;
    Vec2 previous;  ///< a tick ago, for drawing between ticks
};

/// Centred on the spectated fighter, else among the local players, and kept within the stage.
Vec2 camera_target(const World& world, const Seats& seats, int spectate_target);

inline void camera_snap(Camera& camera, Vec2 target) {
    camera = {target, target};
}

/// One tick of following.
void camera_ease(Camera& camera, Vec2 target);
