// Drawing and measuring UTF-8 text. A size is a magnification of the font that is asked for;
// where a larger font reaches the same size in whole pixels, that one is used.
#pragma once

#include <array>
#include <string_view>

#include "base/vec2.hpp"
#include "present/render/font.hpp"
#include "present/render/primitives.hpp"

struct FontChoice {
    FontId font = FontId::small;
    float size = 1.0f;
};

/// The largest font that a whole magnification brings to the wanted size, else the one asked for.
FontChoice font_pick(const Fonts& fonts, FontId font, float size);

/// Draws with a black outline, from the top-left corner; "\n" starts a new line. Of the params
/// only `color`, `position` (best in whole pixels) and `scale.x`, the size, are used.
void text_draw(const Fonts& fonts, Renderer& renderer, std::string_view text, FontId font,
               const DrawParams& params);

/// The width of the widest line and the height of all lines.
Vec2 text_measure(const Fonts& fonts, std::string_view text, FontId font, float size = 1.0f);

float line_height_measure(const Fonts& fonts, FontId font, float size = 1.0f);

/// The widest of the lines that stand beside the icon of an item card, given the card's name, level
/// line and description in that order.
float text_box_measure(const Fonts& fonts, const std::array<std::string_view, 3>& texts,
                       FontId font);
