// Where a fighter's weapon would strike if it fired now, for the aim guide. It changes nothing.
#pragma once

#include <vector>

#include "world/world.hpp"

/// One line of the guide.
struct AimPath {
    std::vector<Vec2> points;
    float circle_radius = 0.0f;    ///< px, of the blast at the last point; 0 for none
    float cone_half_angle = 0.0f;  ///< rad; above 0 the two points are the axis of a wedge
};

/// Empty for a weapon that shows no guide or cannot fire.
std::vector<AimPath> aim_preview(const World& world, const Fighter& fighter);
