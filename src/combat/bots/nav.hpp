// Building the navigation graph from the stage, and what bots ask of it.
#pragma once

#include "world/world.hpp"

constexpr int no_surface = -1;

/// Rebuilds the graph. Call it whenever the stage has been built or loaded.
void nav_build(World& world);

/// The y of a surface at x, also beyond its ends.
float nav_surface_height(const NavSurface& surface, float x);

/// The point of a surface that is nearest to x.
Vec2 nav_surface_point(const NavSurface& surface, float x);

/// The highest surface at the point's x that lies more than `reach` below the point. A negative
/// reach also finds surfaces that far above it.
int nav_surface_at(const NavGraph& nav, Vec2 point, float reach);

/// The surface that a fighter stands on.
int nav_surface_of(const NavGraph& nav, const Fighter& fighter);

/// Writes the start of the cheapest path into the brain. False, and the brain as it was, when
/// there is no way.
bool nav_find_path(NavGraph& nav, BotBrain& brain, int from, int to, bool can_grapple);
