/*
 * Walks UTF-8 text glyph by glyph, either pushing a sprite for each glyph or adding up advances.
 * Drawing and measuring both go through `font_pick` first, so a measured size belongs to the font
 * that is really drawn. Each text is drawn five times: four shifted passes for the outline, then
 * the fill.
 */
#include "present/render/text.hpp"

#include <algorithm>
#include <cmath>

#include "base/array.hpp"
#include "base/text.hpp"

namespace {

// Absorbs the rounding error of dividing one font scale by another.
constexpr float whole_size_tolerance = 0.001f;
constexpr std::array<Vec2, 4> outline_directions = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

constexpr float card_icon_height = 24.0f;   // px
constexpr std::size_t max_card_line = 511;  // bytes

// Without the lower bound, a size close to 0 would round to 0 and pass as whole.
bool magnification_whole(float size) {
    return size >= 1.0f && std::fabs(size - std::round(size)) < whole_size_tolerance;
}

/// Draws the text once, in one colour.
void pass_draw(const Font& font, Renderer& renderer, std::string_view text, Vec2 start, float size,
               Color color) {
    Vec2 pen = start;
    while (!text.empty()) {
        // The newline is looked for before decoding, because `glyph_decode` takes the character
        // off the front of `text`. The loop relies on that to end.
        if (text.front() == '\n') pen = {start.x, pen.y + font.line_height * size};
        const int index = glyph_decode(text);
        // A character without a glyph leaves the pen where it is.
        if (index == no_glyph) continue;
        const Glyph& glyph = font.glyphs[index];
        sprite_draw(renderer, {.color = color,
                               .source = glyph.source,
                               .position = pen + glyph.offset * size,
                               .scale = {size, size}});
        pen.x += glyph.advance * size;
    }
}

}  // namespace

FontChoice font_pick(const Fonts& fonts, FontId font, float size) {
    FontChoice choice = {font, size};
    const float asked_scale = fonts[index_of(font)].scale;
    // Without a positive scale there is nothing to compare with, so the request is returned
    // unchanged.
    if (asked_scale <= 0.0f) return choice;

    const float target = asked_scale * size;
    float best_scale = 0.0f;
    for (std::size_t id = 0; id < fonts.size(); ++id) {
        const float scale = fonts[id].scale;
        // `best_scale` starts at 0, so fonts without a positive scale fail the first test and are
        // never divided by. If the asked font has scale 1 and size 4, a font of scale 2 wins at
        // size 2, while one of scale 3 would need 1.33 and is passed over.
        if (scale > best_scale && magnification_whole(target / scale)) {
            best_scale = scale;
            choice = {static_cast<FontId>(id), target / scale};
        }
    }
    return choice;
}

void text_draw(const Fonts& fonts, Renderer& renderer, std::string_view text, FontId font,
               const DrawParams& params) {
    const FontChoice choice = font_pick(fonts, font, params.scale.x);
    const Font& chosen = fonts[index_of(choice.font)];
    // The outline takes the text's alpha, so both fade together.
    const Color outline_color = color_with_alpha(color_black, params.color.a);
    for (const Vec2 direction : outline_directions) {
        const Vec2 start = params.position + direction * (chosen.outline * choice.size);
        pass_draw(chosen, renderer, text, start, choice.size, outline_color);
    }
    // Comes last, so that the fill covers the outline passes.
    pass_draw(chosen, renderer, text, params.position, choice.size, params.color);
}

Vec2 text_measure(const Fonts& fonts, std::string_view text, FontId font, float size) {
    const FontChoice choice = font_pick(fonts, font, size);
    const Font& chosen = fonts[index_of(choice.font)];
    float widest = 0.0f;
    float width = 0.0f;
    // Starts at 1, so text without a newline is still one line high.
    int lines = 1;
    while (!text.empty()) {
        if (text.front() == '\n') {
            width = 0.0f;
            ++lines;
        }
        const int index = glyph_decode(text);
        // Advances are summed in the font's own pixels and scaled once at the end.
        if (index != no_glyph) width += chosen.glyphs[index].advance;
        widest = std::max(widest, width);
    }
    return Vec2{widest, chosen.line_height * to_float(lines)} * choice.size;
}

float line_height_measure(const Fonts& fonts, FontId font, float size) {
    return text_measure(fonts, "", font, size).y;
}

float text_box_measure(const Fonts& fonts, const std::array<std::string_view, 3>& texts,
                       FontId font) {
    float widest = 0.0f;
    float height = 0.0f;
    for (const std::string_view text : texts) {
        if (text.empty()) continue;
        for (const std::string_view line : text_split(text, '\n')) {
            if (height >= card_icon_height) return widest;
            const Vec2 size = text_measure(fonts, line.substr(0, max_card_line), font);
            widest = std::max(widest, size.x);
            height += size.y;
        }
    }
    return widest;
}
