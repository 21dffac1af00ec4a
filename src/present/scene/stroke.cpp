#include "present/scene/stroke.hpp"

#include <SDL3/SDL_stdinc.h>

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

/// The unit normal of a span, turned a quarter to its left; (1, 0) for a span without length.
Vec2 span_normal(Vec2 span, float length) {
    return length == 0.0f ? Vec2{1.0f, 0.0f} : Vec2{-span.y, span.x} / length;
}

/// How many pieces a span of that length is cut into, counted as the stroke's spacing gives.
int span_piece_count(float length) {
    return float_to_int(std::min(length, longest_line) / max_piece_length + 1.0f);
}

/// A random sideways push of at most `reach` px either way.
float knot_waver(float reach) {
    return reach * (2.0f * SDL_randf() - 1.0f);
}

/// Cuts the path into short pieces. The last knot is its end, and holds its whole length.
std::vector<Knot> stroke_resample(const Stroke& stroke, Vec2 shake) {
    std::vector<Knot> knots;
    float covered = 0.0f;
    for (std::size_t i = 1; i < stroke.points.size(); ++i) {
        const Vec2 start = stroke.points[i - 1];
        const Vec2 span = stroke.points[i] - start;
        const float length = vec2_length(span);
        const Vec2 normal = span_normal(span, length);
        const int pieces = span_piece_count(length);
        for (int piece = 0; piece < pieces; ++piece) {
            const float waver = knots.empty() ? 0.0f : knot_waver(stroke.jitter);
            const Vec2 on_path = start + span * to_float(piece) / to_float(pieces);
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
    const float strength = ricochet_bonus(projectile) * projectile.power;
    // The shake is drawn first: a stroke that shows nothing still takes its two random numbers.
    const Vec2 shake = random_jitter(boost_jitter * ramp_curve(strength));
    if (stroke.points.size() < 2) return;
    const std::vector<Knot> knots = stroke_resample(stroke, shake);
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
