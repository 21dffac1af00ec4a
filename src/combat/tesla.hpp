// The Tesla Coil: arcs between a fighter's projectiles, which shock whatever they touch.
#pragma once

#include <vector>

#include "world/world.hpp"

struct TeslaArc {
    Vec2 from;
    Vec2 to;
    float radius = 0.0f;  ///< px within which it shocks
};

/// Every arc of the fighter, for drawing: each projectile links to its nearest neighbours.
std::vector<TeslaArc> tesla_arcs(const ProjectileList& list, const Fighter& fighter);

/// Deals the shocks of every fighter's arcs.
void tesla_damage(World& world);
