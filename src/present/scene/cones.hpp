// The Vacuum's suction and airblast: a faint fan with motes that stream in or burst out.
#pragma once

#include "present/render/renderer.hpp"
#include "world/projectile.hpp"
#include "world/stage/stage.hpp"

/// Half the opening of a cone, rad.
float cone_opening(const Projectile& cone);

/// Draws one fan for each straight piece between the walls that the cone bends off.
void cone_draw(Renderer& renderer, const Stage& stage, const Projectile& cone, Color color);
