// The shapes of attacks that are more than one capsule, for the hit tests and for drawing: the
// curling whip, and a beam or cone that bends off walls.
#pragma once

#include <array>
#include <span>

#include "combat/rays.hpp"
#include "world/projectile.hpp"
#include "world/stage/stage.hpp"

// The shares of its life in which an out-and-back attack travels outward and comes back.
constexpr float outward_share = 0.35f;
constexpr float return_share = 0.65f;

/// Half the opening of the Vacuum's cone, at a Spread of 1.
constexpr float cone_half_angle = 0.18f;  // rad

/// From the hand to where a whip or a beam begins.
constexpr float grip_length = 4.0f;  // px

/// From 0 to 1 over the attack's life, or over its event when it has no active time.
constexpr float projectile_progress(const Projectile& projectile) {
    const float span = projectile.active_time > 0.0f ? projectile.life : projectile.event_time;
    return projectile_time(projectile) / span;
}

/// How far a beam or cone reaches now, px: a suction grows and shrinks.
float beam_reach(const Projectile& projectile);

/// The strength of a blast or a cone: 1 at its source, a quarter at its edge (`depth` 1) and
/// beyond.
constexpr float area_falloff(float depth) {
    return 1.0f - 0.75f * (depth < 1.0f ? depth : 1.0f);
}

float cone_falloff(const Projectile& cone, Vec2 point);

/// How far a lash reaches at full stretch, px.
float lash_reach(const Projectile& lash);

/// The angle by which a lash stands back from its aim: wind-up, crack and follow-through.
float lash_swing_curve(float progress);

constexpr int whip_segment_count = 16;

/// From the whip's `head` to its tip.
using WhipPolyline = std::array<Vec2, whip_segment_count + 1>;

WhipPolyline whip_polyline(const Projectile& lash);

using BeamPieceStorage = std::array<Projectile, max_polyline_bends + 1>;

/// Cuts a reach that bends off walls into straight pieces, at least one. Each is a copy of the
/// projectile with its own `head`, `aim_angle` and `range`, numbered in `ricochet_count`.
std::span<Projectile> beam_pieces(const Stage& stage, const Projectile& projectile,
                                  BeamPieceStorage& storage);
