// Finding what an attack, or a fighter's own body, touches.
#pragma once

#include <array>
#include <optional>

#include "world/world.hpp"

/// A capsule: every point within `radius` of the line from `start` to `end`.
struct HitSegment {
    Vec2 start;
    Vec2 end;
    float radius = 0.0f;
};

constexpr int max_hit_segments = 9;
using HitSegments = std::array<HitSegment, max_hit_segments>;

/// The capsules that a projectile hits with: a fan for a lash, else one. Returns how many.
int hit_segments(const World& world, const Projectile& projectile, HitSegments& segments);

/// The point of the box that the capsule touches first, going from its start.
std::optional<Vec2> segment_touch(const HitSegment& segment, const Box& box);

/// Hits the targets that the projectile touches, for as long as it is able to hit.
void projectile_test_hits(World& world, Projectile& projectile);

/// Hurts the first target that a fighter with the Contact Damage stat overlaps.
void contact_damage(World& world, Fighter& fighter);
