// The measures, colours and small drawings that the pieces of the heads-up display share.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/canvas.hpp"
#include "ui/cards/item_slot.hpp"
#include "ui/context.hpp"
#include "ui/widgets/draw.hpp"

constexpr float hud_margin = 8.0f;  // px kept free along the canvas's edges
constexpr float hud_gap = 4.0f;     // px between cards, and from a card's edge to its content
constexpr float hud_row = 12.0f;    // px from one row of text to the next

/// The canvas within the margin.
constexpr Box hud_area = box_inset({0.0f, 0.0f, canvas_size.x, canvas_size.y}, hud_margin);
constexpr float hud_centre_x = canvas_size.x * 0.5f;
constexpr float hud_right = hud_area.x + hud_area.w;
constexpr float hud_bottom = hud_area.y + hud_area.h;

constexpr float health_bar_height = 7.0f;  // px

constexpr Color color_half(Color color) {
    return color_scale_rgb(color, 0.5f);
}

/// The colour that stands for a fighter. In a shared sandbox, those who cannot be fought are dark.
inline Color hud_player_color(const UiContext& context, int slot) {
    return fighter_color(viewpoint(context), slot);
}

/// How many rows so many things need.
constexpr int rows_needed(int count, int per_row) {
    return (count + per_row - 1) / per_row;
}

/// The length of each of `count` cards that share a length, with a gap between them.
constexpr float card_share(float length, int count) {
    return (length - hud_gap * to_float(count - 1)) / to_float(count);
}

/// The opacity of a piece that makes way for the mouse.
constexpr float hover_alpha(float hover_fade) {
    return 1.0f - 0.5f * hover_fade;
}

/// The side of an item's icon, in px.
constexpr float item_icon_size(SlotSize size_class) {
    constexpr std::array sizes = {24.0f, 16.0f, 8.0f};
    return sizes[index_of(size_class)];
}

/// Moves a hover fade on by one tick.
void hover_fade_step(float& fade, bool hovered);

/// Centred between the canvas's sides.
void centered_text_draw(const WidgetContext& context, std::string_view text, float y, float size,
                        Color color);

/// Centred on a dark strip, for a small text that the stage's lines would cross.
void caption_draw(const WidgetContext& context, std::string_view text, Vec2 top_centre,
                  Color color);

/// The largest whole size, down to 1, at which the text is no wider than that.
TextStyle text_style_fit(const WidgetContext& context, std::string_view text, float max_size,
                         float width);

/// Rounded up, so that nobody who is alive reads 0.
std::string health_text(float health);

void health_bar_draw(const UiContext& context, const Fighter& fighter, const Box& box, Color color);
