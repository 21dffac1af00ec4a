// The shapes that everything is drawn with. Positions are pixels, before the view offset.
#pragma once

#include <array>

#include "base/box.hpp"
#include "base/vec2.hpp"
#include "present/render/color.hpp"
#include "present/render/renderer.hpp"

/// How a sprite, an animation or a text is drawn. Name only what differs:
/// `{.color = red, .position = hand, .rotation = aim}`.
struct DrawParams {
    Color color;                ///< multiplies the texels
    AtlasRect source;           ///< read by `sprite_draw` alone
    Vec2 pivot;                 ///< the point of the sprite that lands on `position`
    Vec2 position;              ///< px
    Vec2 scale = {1.0f, 1.0f};  ///< along the sprite's own axes; a negative factor mirrors
    float rotation = 0.0f;      ///< rad, clockwise on screen
    float flash = 0.0f;         ///< 1 draws the flat colour in the sprite's shape
};

inline Transform transform_make(const DrawParams& params) {
    return transform_make(params.position, params.rotation, params.scale, params.pivot);
}

void sprite_draw(Renderer& renderer, const DrawParams& params);

/// A negative width or height fills the other side of the corner.
void rect_draw(Renderer& renderer, Box box, Color color);

inline void rect_draw(Renderer& renderer, Vec2 position, Vec2 size, Color color) {
    rect_draw(renderer, {position.x, position.y, size.x, size.y}, color);
}

/// A bar centred on the segment.
void line_draw(Renderer& renderer, Vec2 from, Vec2 to, float thickness, Color color);

/// A filled disc of whole pixels.
void disc_draw(Renderer& renderer, Vec2 centre, float radius, Color color);

/// The one-pixel rim of that disc.
void circle_draw(Renderer& renderer, Vec2 centre, float radius, Color color);

/// The corners' colours blend across the triangle.
void triangle_draw(Renderer& renderer, const std::array<Vec2, 3>& corners,
                   const std::array<Color, 3>& colors);

/// The outline of a sector whose arc reaches `half_angle` radians to either side of `edge`.
void wedge_outline_draw(Renderer& renderer, Vec2 centre, Vec2 edge, float half_angle, Color color);
