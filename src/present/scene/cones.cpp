#include "present/scene/cones.hpp"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "base/det_math.hpp"
#include "combat/shapes.hpp"
#include "present/effects.hpp"
#include "present/render/primitives.hpp"

namespace {

constexpr int fan_triangle_count = 8;
constexpr int fan_side_triangles = fan_triangle_count / 2;  // on each side of the axis
constexpr float fan_opacity = 0.3f;                         // at its source
constexpr float fan_rim_share = 0.25f;                      // of that, at its rim
constexpr float outline_opacity = 0.35f;

constexpr float mote_size = 2.0f;  // px

// Motes keep no state: each is placed by a hash of its number. The numbers lie this far apart,
// which leaves room for a fighter's slot, or for several values of one mote.
constexpr std::uint32_t mote_stride = 16;

constexpr std::uint32_t suck_mote_count = 14;
constexpr double suck_trip_time = 0.4;  // s from the rim to the nozzle
constexpr float suck_grow_share = 0.25f;
constexpr float suck_shrink_share = 0.2f;

constexpr std::uint32_t airblast_mote_count = 20;
constexpr float airblast_max_delay = 0.35f;  // share of its life
constexpr float airblast_min_throw = 0.35f;  // share of its reach

/// Scatters consecutive numbers over [0, 1).
float mote_hash(std::uint32_t n) {
    n = (n ^ n >> 16) * 0x7feb352dU;
    n = (n ^ n >> 15) * 0x846ca68bU;
    return static_cast<float>((n ^ n >> 16) >> 8) * 0x1p-24f;
}

/// `side` runs from -1 to 1 across the cone, and `depth` from 0 to 1 along it.
Vec2 cone_point(const Projectile& cone, float side, float depth) {
    return cone.head +
           vec2_from_angle(cone.aim_angle + side * cone_opening(cone), depth * beam_reach(cone));
}

void mote_draw(Renderer& renderer, const Projectile& cone, std::uint32_t number, float depth,
               float life, Color color) {
    outlined_box_draw(renderer, {.color = color, .life = life, .size = mote_size},
                      cone_point(cone, 2.0f * mote_hash(number) - 1.0f, depth));
}

/// They follow the wall clock, and take a new way in on every trip.
void suck_motes_draw(Renderer& renderer, const Projectile& cone, Color color) {
    const double now = static_cast<double>(SDL_GetTicks()) / SDL_MS_PER_SECOND / suck_trip_time;
    for (std::uint32_t mote = 0; mote < suck_mote_count; ++mote) {
        const double trips = now + static_cast<double>(mote) / suck_mote_count;
        const auto trip = static_cast<std::uint32_t>(trips);
        const auto made = static_cast<float>(trips - std::floor(trips));
        const float depth = 1.0f - made;
        const float life = std::min({1.0f, made / suck_grow_share, depth / suck_shrink_share});
        const std::uint32_t number =
            (trip * suck_mote_count + mote) * mote_stride + static_cast<std::uint32_t>(cone.owner);
        mote_draw(renderer, cone, number, depth, life, color);
    }
}

void airblast_motes_draw(Renderer& renderer, const Projectile& cone, Color color) {
    const float progress = std::min(projectile_progress(cone), 1.0f);
    const std::uint32_t seed =
        std::bit_cast<std::uint32_t>(cone.aim_angle) ^ static_cast<std::uint32_t>(cone.owner);
    for (std::uint32_t mote = 0; mote < airblast_mote_count; ++mote) {
        const std::uint32_t number = seed + mote * mote_stride;
        const float thrown = mix(airblast_min_throw, 1.0f, mote_hash(number + 1));
        const float delay = airblast_max_delay * mote_hash(number + 2);
        const float life = 1.0f - clamp01((progress - delay) / (1.0f - delay));
        mote_draw(renderer, cone, number, (1.0f - life * life) * thrown, life, color);
    }
}

/// Spread round the line from the head to the end of the cone's axis.
void fan_draw(Renderer& renderer, const Projectile& cone, Color color) {
    const Color rim = color_scale_alpha(color, fan_rim_share);
    const Vec2 axis = cone_point(cone, 0.0f, 1.0f) - cone.head;
    const float direction = vec2_angle(axis);
    const float reach = vec2_length(axis);
    const float opening = cone_opening(cone);
    const auto rim_point = [&](int i) {
        const float side = to_float(i) / to_float(fan_side_triangles) - 1.0f;
        return cone.head + vec2_from_angle(direction + side * opening, reach);
    };
    Vec2 previous = rim_point(0);
    for (int i = 1; i <= fan_triangle_count; ++i) {
        const Vec2 next = rim_point(i);
        triangle_draw(renderer, {cone.head, previous, next}, {color, rim, rim});
        previous = next;
    }
}

}  // namespace

float cone_opening(const Projectile& cone) {
    return cone_half_angle * cone.spread_factor;
}

void cone_draw(Renderer& renderer, const Stage& stage, const Projectile& cone, Color color) {
    const AttackKind kind = projectile_kind(cone);
    const bool suction = kind == AttackKind::suck;
    // An airblast fades with its life; a suction lasts as long as it is held.
    const float opacity = kind == AttackKind::airblast ? 1.0f - projectile_progress(cone) : 1.0f;
    BeamPieceStorage storage;
    for (const Projectile& piece : beam_pieces(stage, cone, storage)) {
        fan_draw(renderer, piece, color_scale_alpha(color, fan_opacity * opacity));
        if (suction) {
            suck_motes_draw(renderer, piece, color);
        } else {
            airblast_motes_draw(renderer, piece, color);
        }
        wedge_outline_draw(renderer, piece.head, cone_point(piece, 0.0f, 1.0f), cone_opening(piece),
                           color_scale_alpha(color, outline_opacity * opacity));
    }
}
