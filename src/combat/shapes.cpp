#include "combat/shapes.hpp"

#include <algorithm>
#include <cmath>

#include "base/det_math.hpp"
#include "base/scalar.hpp"

namespace {

// The stations of a lash, as shares of its life. It is at full stretch at `outward_share`.
constexpr float wind_up_end = 0.12f;
constexpr float crack_end = 0.24f;
constexpr float follow_through_end = 0.6f;

// Its angles back from the aim, rad.
constexpr float start_angle = 1.6f;
constexpr float wind_up_turn = 0.9f;
constexpr float wound_angle = 2.5f;
constexpr float follow_through_angle = -0.9f;

constexpr float segment_share = 1.0f / whip_segment_count;
constexpr float tip_lag = 0.11f;  // share of its life by which the tip trails the hand
constexpr float lag_exponent = 0.7f;
constexpr float max_droop = 0.6f;  // how far toward straight down a slack tip turns

constexpr float wobble_angle = 2.6f;                 // rad
constexpr double wobble_decay = -5.643856222021472;  // log2(0.02): a fiftieth is left at the end

/// Where the middle of a segment lies along the whip: 0 at the hand, 1 at the tip.
float segment_place(int segment) {
    return (to_float(segment) + 0.5f) * segment_share;
}

std::array<float, whip_segment_count> segment_lags_compute() {
    std::array<float, whip_segment_count> lags{};
    for (int segment = 0; segment < whip_segment_count; ++segment) {
        lags[segment] = tip_lag * det_powf(segment_place(segment), lag_exponent);
    }
    return lags;
}

struct WhipCurl {
    float slack = 0.0f;   ///< 0 taut, 1 hanging
    float wobble = 0.0f;  ///< rad at the tip
};

/// The whip pulls taut for the crack, then shivers and goes slack again.
WhipCurl whip_curl(float progress) {
    if (progress < outward_share) return {.slack = std::max(0.0f, 1.0f - progress / crack_end)};
    if (!(progress > outward_share)) return {};

    const float returned = (progress - outward_share) / return_share;
    const auto decay = static_cast<float>(det_exp2(static_cast<double>(returned) * wobble_decay));
    return {.slack = std::min(2.0f * returned, 1.0f),
            .wobble = wobble_angle * det_sinf(std::sqrt(returned) * two_pi) * decay};
}

/// The share of the whip that is still out: it is drawn in after the follow-through.
float whip_extent(float progress) {
    if (progress < follow_through_end) return 1.0f;
    return 1.0f - (progress - follow_through_end) / (1.0f - follow_through_end);
}

/// Straight down, as an angle back from the aim, taken the short way round from the swing.
float hanging_angle(Vec2 aim, bool facing_left, float progress) {
    const Vec2 down = vec2_from_angle(half_pi);
    const float across = facing_left ? aim.x : -aim.x;
    const float angle = vec2_angle({aim.y, down.x * aim.y + down.y * across});
    const float swing = progress < outward_share ? wound_angle : 0.0f;
    return std::remainder(angle - swing, two_pi) + swing;
}

}  // namespace

float beam_reach(const Projectile& projectile) {
    const bool suction = projectile_kind(projectile) == AttackKind::suck;
    return suction ? projectile.range * projectile.length : projectile.range;
}

float cone_falloff(const Projectile& cone, Vec2 point) {
    const float reach = beam_reach(cone);
    const float distance = vec2_distance(cone.head, point);
    return area_falloff(reach > 1.0f ? distance / reach : distance);
}

float lash_reach(const Projectile& lash) {
    const Motion motion = projectile_attack(lash).motion;
    if (lash.range > 0.0f || motion == Motion::arc) return lash.range;
    const float travel = lash.speed * lash.life;
    return motion == Motion::out_and_back ? travel * outward_share : travel;
}

float lash_swing_curve(float progress) {
    if (progress <= 0.0f) return start_angle;
    if (progress < wind_up_end) {
        const float left = 1.0f - progress / wind_up_end;
        return start_angle + wind_up_turn * (1.0f - left * left);
    }
    if (progress < crack_end) {
        const float t = (progress - wind_up_end) / (crack_end - wind_up_end);
        return wound_angle - wound_angle * (3.0f - 2.0f * t) * (t * t);  // smoothstep
    }
    if (progress < outward_share) return 0.0f;

    const float t = (progress - outward_share) / (follow_through_end - outward_share);
    return t < 1.0f ? follow_through_angle * t : follow_through_angle;
}

WhipPolyline whip_polyline(const Projectile& lash) {
    static const auto segment_lags = segment_lags_compute();

    const float progress = projectile_progress(lash);
    const WhipCurl curl = whip_curl(progress);
    const float segment_length = whip_extent(progress) * lash.length * segment_share;
    const Vec2 aim = vec2_from_angle(lash.aim_angle);
    const Vec2 back = lash.facing_left ? Vec2{-aim.y, aim.x} : Vec2{aim.y, -aim.x};
    const float hanging = hanging_angle(aim, lash.facing_left, progress);

    WhipPolyline points{lash.head};
    for (int segment = 0; segment < whip_segment_count; ++segment) {
        const float place = segment_place(segment);
        const float swing =
            curl.wobble * place * place + lash_swing_curve(progress - segment_lags[segment]);
        const float angle = (hanging - swing) * max_droop * curl.slack * place + swing;
        const Vec2 turn = vec2_from_angle(angle);
        points[segment + 1] = points[segment] + segment_length * (aim * turn.x + back * turn.y);
    }
    return points;
}

std::span<Projectile> beam_pieces(const Stage& stage, const Projectile& projectile,
                                  BeamPieceStorage& storage) {
    const Vec2 end =
        projectile.head + vec2_from_angle(projectile.aim_angle, beam_reach(projectile));
    const BentLine line = polyline_bounce(stage, projectile.head, end, projectile.ricochets_left);
    const std::span<const Vec2> points = line.points();
    const std::span<Projectile> pieces = std::span(storage).first(points.size() - 1);

    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Projectile& piece = pieces[i];
        piece = projectile;
        piece.ricochet_count = static_cast<int>(i);
        if (pieces.size() == 1) break;  // unbent, it is the projectile itself

        piece.head = points[i];
        piece.aim_angle = vec2_angle(points[i + 1] - points[i]);
        piece.range = vec2_distance(points[i], points[i + 1]);
        piece.length = 1.0f;
    }
    return pieces;
}
