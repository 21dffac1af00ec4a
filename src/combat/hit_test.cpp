/*
 * Decides which targets are touched and hands each touch on as a hit. A projectile is turned into
 * one or more capsules, a rectangle round them all discards distant targets, and the rest get the
 * sampled capsule test. The projectile's own hit count, cooldown and mask decide whether a touch
 * counts. Contact damage is a separate path that compares whole boxes and is paced by a cooldown
 * on the fighter.
 */
#include "combat/hit_test.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "combat/formulas.hpp"
#include "combat/hits.hpp"
#include "combat/rays.hpp"
#include "combat/shapes.hpp"
#include "combat/targets.hpp"
#include "world/items/trinkets.hpp"

namespace {

constexpr float samples_per_pixel = 0.25f;

// Enough for a segment longer than any stage. It bounds the work for an absurd one.
constexpr int max_samples = 4096;

// A lash hits in a fan of rays about its aim.
constexpr float lash_half_fan = 0.25f;  // rad
// Four on each side of a middle ray, which needs `max_hit_segments` to be odd.
constexpr int lash_rays_per_side = max_hit_segments / 2;

constexpr float contact_interval = 0.4f;  // s

/// How far ahead of the hand the whip's furthest point is.
float lash_extent(const Projectile& lash) {
    const Vec2 aim = vec2_from_angle(lash.aim_angle);
    // Starting at zero means a whip wholly behind the hand has no extent, never a negative one.
    float extent = 0.0f;
    for (const Vec2 point : whip_polyline(lash)) {
        extent = std::max(extent, vec2_dot(point - lash.base, aim));
    }
    return extent;
}

bool can_hit(const Projectile& projectile) {
    return projectile.hits_left > 0 && !(projectile.rehit_cooldown > 0.0f);
}

void target_test(World& world, Projectile& projectile, std::span<const HitSegment> segments,
                 int target) {
    // can_hit is asked again for each target, since an earlier hit in the same pass may have used
    // up the projectile or started its cooldown.
    if ((projectile.hit_mask & target_bit(target)) != 0 || !can_hit(projectile)) return;
    if (!target_hittable(world, projectile.owner, target)) return;
    for (const HitSegment& segment : segments) {
        if (const std::optional<Vec2> point = segment_touch(segment, target_box(world, target))) {
            projectile_hit(world, projectile, target, *point);
            // One hit per target, even when several rays of a fan touch it.
            return;
        }
    }
}

bool is_block(const World& world, int target) {
    // The fighter check must come first, because the subtraction gives a valid index for objects
    // alone.
    return !target_is_fighter(target) &&
           world.stage.objects[target - first_object_target].cell != no_cell;
}

Vec2 overlap_centre(const Box& a, const Box& b) {
    // Expects boxes that overlap. Spans 0 to 10 and 6 to 20 share 6 to 10, so the point lies at 8.
    const Vec2 low = {std::max(a.x, b.x), std::max(a.y, b.y)};
    const Vec2 high = {std::min(a.x + a.w, b.x + b.w), std::min(a.y + a.h, b.y + b.h)};
    return (low + high) * 0.5f;
}

Hit contact_hit(const Fighter& fighter, float strength, int target, const Box& box) {
    // Speed counts in any direction. Strength 10 at 200 px/s, without a speed stat, gives 11
    // before whole_damage.
    const float power = speed_power(fighter, vec2_length(body_velocity(fighter)));
    const int damage = whole_damage(strength * power);
    return {.point = overlap_centre(fighter, box),
            .source = box_centre(fighter),
            .hitstun = hit_stun(damage),
            .knockback = 1.0f,
            .damage = damage,
            .attacker = fighter.slot,
            .target = target,
            .sound = hit_sound(HitSoundClass::blunt, damage)};
}

}  // namespace

int hit_segments(const World& world, const Projectile& projectile, HitSegments& segments) {
    // A charged lash hits along its single head-to-tail capsule like other attacks; the fan is for
    // the uncharged one.
    if (projectile_kind(projectile) != AttackKind::lash || projectile.charged == 1) {
        segments[0] = {projectile.head, projectile.tail, projectile.hit_radius};
        return 1;
    }
    const float extent = lash_extent(projectile);
    for (int ray = 0; ray < max_hit_segments; ++ray) {
        // Rays 0, 4 and 8 get -1, 0 and 1, so the fan runs from 0.25 rad on one side of the aim to
        // 0.25 on the other.
        const float fan_place = to_float(ray) / to_float(lash_rays_per_side) - 1.0f;
        const float angle = projectile.aim_angle + fan_place * lash_half_fan;
        const Vec2 end = ray_cast(world.stage, projectile.base, vec2_from_angle(angle), extent);
        segments[ray] = {projectile.base, end, projectile.hit_radius};
    }
    return max_hit_segments;
}

std::optional<Vec2> segment_touch(const HitSegment& segment, const Box& box) {
    if (!bounds_meet(segment_bounds(segment), box)) return std::nullopt;
    const float length = vec2_distance(segment.start, segment.end);
    // The added 1 gives a segment of no length one step, which avoids dividing by zero. 100 px
    // gives 26 steps, just under 4 px apart.
    const int steps = std::min(float_to_int(length * samples_per_pixel + 1.0f), max_samples);
    for (int step = 0; step <= steps; ++step) {
        const Vec2 sample = vec2_mix(segment.start, segment.end, to_float(step) / to_float(steps));
        const Vec2 nearest = box_nearest_point(box, sample);
        // Samples run from the start, so the first match is the touch nearest to it, to within a
        // step.
        if (vec2_distance(nearest, sample) <= segment.radius) return nearest;
    }
    return std::nullopt;
}

void projectile_test_hits(World& world, Projectile& projectile) {
    if (!can_hit(projectile)) return;
    HitSegments storage;
    const int count = hit_segments(world, projectile, storage);
    const auto segments = std::span(storage).first(static_cast<std::size_t>(count));
    HitBounds bounds = segment_bounds(segments.front());
    for (const HitSegment& segment : segments.subspan(1)) {
        bounds = bounds_join(bounds, segment_bounds(segment));
    }

    // Objects come first, so a block shields whoever stands against it.
    int target = first_object_target;
    for (const StageObject& object : world.stage.objects) {
        if (bounds_meet(bounds, object)) target_test(world, projectile, segments, target);
        // Counts skipped objects too, so that the number stays in line with the object's index.
        ++target;
    }
    for (const Fighter& fighter : world_fighters(world)) {
        if (bounds_meet(bounds, fighter)) target_test(world, projectile, segments, fighter.slot);
    }
}

void contact_damage(World& world, Fighter& fighter) {
    // Runs down before the early returns, so the wait also passes during hitstun.
    fighter.contact_cooldown -= tick_time;
    const float strength = fighter_stat(fighter, StatId::contact_damage);
    if (strength <= 0.0f || !fighter.in_play) return;
    if (fighter.hitstun > 0.0f || fighter.contact_cooldown > 0.0f) return;

    for (int target = 0; target < target_count(world); ++target) {
        // Blocks are passed over, or a fighter would hurt the ground it touches.
        if (is_block(world, target) || !target_hittable(world, fighter.slot, target)) continue;
        const Box& box = target_box(world, target);
        if (!boxes_overlap(fighter, box)) continue;
        hit_apply(world, contact_hit(fighter, strength, target, box));
        // Set after a hit, not after a miss, so the first overlap following a quiet spell hurts at
        // once. The return limits each contact to one target.
        fighter.contact_cooldown = contact_interval;
        return;
    }
}
