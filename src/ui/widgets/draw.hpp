// The boxes, bars and texts that the interface is made of.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "present/render/primitives.hpp"
#include "present/render/text.hpp"
#include "ui/widgets/ui.hpp"

constexpr float frame_border = 2.0f;  // px

/// In place of a fill's alpha: the same as the frame's.
constexpr float frame_alpha = -1.0f;

/// A box whose corners are cut in `radius` steps of one pixel.
void rounded_box_draw(Renderer& renderer, const Box& box, Color color, float radius);

/// A rounded frame, black inside.
void framed_box_draw(Renderer& renderer, const Box& box, Color color, float border = frame_border,
                     float fill_alpha = frame_alpha);

void progress_bar_draw(Renderer& renderer, const Box& box, float fraction, Color color,
                       float border = frame_border);

struct TextStyle {
    FontId font = FontId::small;
    float size = 1.0f;
};

inline void ui_text_draw(const WidgetContext& context, std::string_view text, Vec2 position,
                         Color color, TextStyle style = {}) {
    text_draw(context.fonts, context.renderer, text, style.font,
              {.color = color, .position = position, .scale = {style.size, style.size}});
}

inline Vec2 ui_text_size(const WidgetContext& context, std::string_view text,
                         TextStyle style = {}) {
    return text_measure(context.fonts, text, style.font, style.size);
}

inline float ui_text_width(const WidgetContext& context, std::string_view text,
                           TextStyle style = {}) {
    return ui_text_size(context, text, style).x;
}

inline float ui_line_height(const WidgetContext& context, TextStyle style = {}) {
    return line_height_measure(context.fonts, style.font, style.size);
}

/// Draws a text whose top edge is centred on that point, starting at a whole pixel.
void ui_text_draw_centred(const WidgetContext& context, std::string_view text, Vec2 top_centre,
                          Color color, TextStyle style = {});

/// Draws a text in the middle of the box, at whole pixels.
void ui_text_draw_in(const WidgetContext& context, std::string_view text, const Box& box,
                     Color color, TextStyle style = {});

/// Rows of at most that width in the small font, broken between words where that is possible.
std::vector<std::string> text_wrap(const Fonts& fonts, std::string_view text, float width);
