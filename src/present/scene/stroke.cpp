#include "present/scene/stroke.hpp"

#include <algorithm>
#include <vector>

#include "combat/formulas.hpp"
#include "present/jitter.hpp"
#include "present/render/primitives.hpp"

namespace {

constexpr float max_piece_length = 6.0f;  // px
constexpr float longest_line = 2048.0f;   // px, twice the longest beam

/// Where a piece of the stroke starts.
struct Knot {
    Vec2 point;
    float distance = 0.0f;  ///< px along the stroke to the middle of that piece
};

/// Cuts the path into short pieces. The last knot is its end, and holds its whole length.
std::vector<Knot> stroke_resample(const Stroke& stroke, Vec2 shake) {
    std::vector<Knot> knots;
    float covered = 0.0f;
    for (std::size_t i = 1; i < stroke.points.size(); ++i) {
        const Vec2 start = stroke.points[i - 1];
        const Vec2 span = stroke.points[i] - start;
        const float length = vec2_length(span);
        const Vec2 normal = vec2_normalize({-span.y, span.x});
        const int pieces = line_piece_count(length, max_piece_length) + 1;
        for (int piece = 0; piece < pieces; ++piece) {
            const float waver = knots.empty() ? 0.0f : random_offset(stroke.jitter);
            const Vec2 on_path = start + span * (to_float(piece) / to_float(pieces));
            knots.push_back({on_path + normal * waver + shake,
                             covered + (to_float(piece) + 0.5f) * length / to_float(pieces)});
        }
        covered += length;
    }
    knots.push_back({stroke.points.back() + shake, covered});
    return knots;
}

}  // namespace

float line_length_capped(float length) {
    return std::min(length, longest_line);
}

int line_piece_count(float length, float piece_length) {
    return float_to_int(line_length_capped(length) / piece_length);
}

void stroke_draw(Renderer& renderer, const Viewpoint& view, const Projectile& projectile,
                 const Stroke& stroke) {
    if (stroke.points.size() < 2) return;
    const float strength = ricochet_bonus(projectile) * projectile.power;
    const std::vector<Knot> knots =
        stroke_resample(stroke, random_jitter(boost_jitter * ramp_curve(strength)));
    const float length = knots.back().distance;
    if (!(length > 0.0f)) return;

    const float fade_length = projectile_max_length(projectile);
    const auto pass_draw = [&](float width, auto color_at_strength) {
        for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
            const float distance = knots[i].distance;
            line_draw(renderer, knots[i].point, knots[i + 1].point,
                      width * mix(1.0f, stroke.end_width, distance / length),
                      color_at_strength(strength * fade_curve(distance / fade_length)));
        }
    };
    const Color color = entity_color(view, projectile);
    pass_draw(stroke.width, [&](float left) { return color_fade(color, left); });
    pass_draw(stroke.core_width,
              [&](float left) { return color_scale_rgb(color, ramp_curve(left)); });
}
