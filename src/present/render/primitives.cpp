/*
 * Turns shapes into atlas quads: rectangles, lines, discs and outlines all end in `sprite_draw`,
 * which hands one quad to `quad_push`. Flat shapes stretch the atlas's white texels, so they share
 * a batch with sprites and need no texture change. `triangle_draw` is the exception: it writes its
 * vertices itself, and so has to reserve room and subtract the view offset on its own.
 */
#include "present/render/primitives.hpp"

#include <algorithm>
#include <cmath>

#include "base/det_math.hpp"
#include "base/scalar.hpp"

namespace {

constexpr int wedge_arc_segments = 8;

/// The scale that stretches the white texels to a size.
constexpr Vec2 white_scale(float width, float height) {
    return {width / white_texels.w, height / white_texels.h};
}

/// Half the width of a disc's row of pixels; row 0 lies just below the centre. 0 outside the disc.
float row_half_width(float radius, float row) {
    // The half pixel measures from the middle of the row. With radius 3, row 2 gives sqrt(9 -
    // 6.25) = 1.66, rounded to 2, and row 3 lies outside.
    const float y = row + 0.5f;
    return std::fabs(y) < radius ? std::round(std::sqrt(radius * radius - y * y)) : 0.0f;
}

/// Calls `visit(row, half_width)` for each of a disc's rows that is in view.
template <typename Visit>
void disc_rows_visit(const Renderer& renderer, Vec2 centre, float radius, Visit visit) {
    // The offset is taken off here to find the rows in view. Callers draw at `centre.y + row`,
    // still before the offset, because `quad_push` subtracts it again.
    const float middle = std::round(centre.y - renderer.view_offset.y);
    const PixelRun rows = canvas_run(middle - radius, middle + radius, canvas_height);
    for (int y = rows.first; y < rows.end; ++y) {
        const float row = to_float(y) - middle;
        const float half = row_half_width(radius, row);
        // A row near the rim can round to a half width of 0 and is then skipped.
        if (half > 0.0f) visit(row, half);
    }
}

}  // namespace

void sprite_draw(Renderer& renderer, const DrawParams& params) {
    quad_push(renderer, params.source, params.color, params.flash, transform_make(params));
}

void rect_draw(Renderer& renderer, Box box, Color color) {
    sprite_draw(renderer, {.color = color,
                           .source = white_texels,
                           .position = {box.x, box.y},
                           .scale = white_scale(box.w, box.h)});
}

void line_draw(Renderer& renderer, Vec2 from, Vec2 to, float thickness, Color color) {
    // The pivot is in unscaled texels: the middle of the left edge lands on `from`, and the bar
    // then stretches along the rotated x axis to `to`.
    sprite_draw(renderer, {.color = color,
                           .source = white_texels,
                           .pivot = {0.0f, white_texels.h * 0.5f},
                           .position = from,
                           .scale = white_scale(vec2_distance(from, to), thickness),
                           .rotation = vec2_angle(to - from)});
}

void disc_draw(Renderer& renderer, Vec2 centre, float radius, Color color) {
    centre = vec2_round(centre);
    disc_rows_visit(renderer, centre, radius, [&](float row, float half) {
        rect_draw(renderer, {centre.x - half, centre.y + row, 2.0f * half, 1.0f}, color);
    });
}

void circle_draw(Renderer& renderer, Vec2 centre, float radius, Color color) {
    centre = vec2_round(centre);
    disc_rows_visit(renderer, centre, radius, [&](float row, float half) {
        // Each end reaches in to the edge of the narrower neighbour, which leaves no gaps.
        const float inner =
            std::min(row_half_width(radius, row - 1.0f), row_half_width(radius, row + 1.0f));
        // With radius 3, row 2 has half width 2 and an empty neighbour, so two spans of 2 close
        // the cap. Row 0 has neighbours as wide as itself, and the minimum of 1 keeps its rim.
        const float span = std::max(half - inner, 1.0f);
        const float y = centre.y + row;
        rect_draw(renderer, {centre.x - half, y, span, 1.0f}, color);
        rect_draw(renderer, {centre.x + half - span, y, span, 1.0f}, color);
    });
}

void triangle_draw(Renderer& renderer, const std::array<Vec2, 3>& corners,
                   const std::array<Color, 3>& colors) {
    // Room for all three corners is made first, since a flush between them would split the
    // triangle.
    batch_reserve(renderer, static_cast<int>(corners.size()));
    for (std::size_t i = 0; i < corners.size(); ++i) {
        renderer.vertices.push_back({.position = corners[i] - renderer.view_offset,
                                     .uv = box_centre(white_texels) / atlas_size,
                                     .color = color_pack(colors[i])});
    }
}

void wedge_outline_draw(Renderer& renderer, Vec2 centre, Vec2 edge, float half_angle, Color color) {
    const float middle = vec2_angle(edge - centre);
    const float radius = vec2_distance(centre, edge);
    Vec2 previous = centre;
    for (int i = 0; i <= wedge_arc_segments; ++i) {
        // Runs from -1 to 1 over the arc: -1 at i = 0, 0 at i = 4, 1 at i = 8. The first pass
        // draws the straight side out from the centre, because `previous` starts there.
        const float side = 2.0f * to_float(i) / wedge_arc_segments - 1.0f;
        const Vec2 point = centre + vec2_from_angle(middle + half_angle * side, radius);
        line_draw(renderer, previous, point, 1.0f, color);
        previous = point;
    }
    line_draw(renderer, previous, centre, 1.0f, color);
}
