// Overlays that show what the simulation sees.
#pragma once

#include "present/render/renderer.hpp"
#include "present/scene/looks.hpp"

/// The navigation graph in grey, and in white the way that each bot has still to go.
void nav_debug_draw(Renderer& renderer, const World& world);

/// The shapes that hit and are hit. It tests pixel by pixel, so it is slow.
void collision_view_draw(Renderer& renderer, const Viewpoint& view);
