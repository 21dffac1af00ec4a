// Ropes, beams and lashes: a line in its owner's colour round a dark core. It fades along its
// length as the attack's damage does, and the core lights up where the attack is boosted.
#pragma once

#include <span>

#include "present/render/renderer.hpp"
#include "present/scene/looks.hpp"

/// A world from outside can stretch a line to any length, so one that is longer than any weapon's
/// reach is cut into no more pieces than that reach.
float line_length_capped(float length);

/// How many whole pieces of that length a line holds.
int line_piece_count(float length, float piece_length);

struct Stroke {
    std::span<const Vec2> points;
    float width = 0.0f;       ///< px
    float core_width = 0.0f;  ///< px
    float jitter = 0.0f;      ///< px that it wavers to either side
    float end_width = 1.0f;   ///< share of its width that is left at the far end
};

/// A stroke without length draws nothing.
void stroke_draw(Renderer& renderer, const Viewpoint& view, const Projectile& projectile,
                 const Stroke& stroke);
