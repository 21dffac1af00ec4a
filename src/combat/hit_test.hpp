// Finding what an attack, or a fighter's own body, touches.
#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "world/world.hpp"

/// A capsule: every point within `radius` of the line from `start` to `end`.
struct HitSegment {
    Vec2 start;
    Vec2 end;
    float radius = 0.0f;
};

/// A rectangle outside which nothing can be touched. It spares most targets the exact test.
struct HitBounds {
    Vec2 low;
    Vec2 high;
};

inline HitBounds bounds_join(const HitBounds& a, const HitBounds& b) {
    return {{std::min(a.low.x, b.low.x), std::min(a.low.y, b.low.y)},
            {std::max(a.high.x, b.high.x), std::max(a.high.y, b.high.y)}};
}

inline HitBounds segment_bounds(const HitSegment& segment) {
    constexpr float rounding_margin = 1.0f;  // px
    const Vec2 reach = {segment.radius + rounding_margin, segment.radius + rounding_margin};
    return bounds_join({segment.start - reach, segment.start + reach},
                       {segment.end - reach, segment.end + reach});
}

/// A NaN is left to the exact test, or a fighter that a wild aim has made NaN could never be hit.
inline bool bounds_meet(const HitBounds& bounds, const Box& box) {
    const bool apart = box.x > bounds.high.x || box.x + box.w < bounds.low.x ||
                       box.y > bounds.high.y || box.y + box.h < bounds.low.y;
    return !apart;
}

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
