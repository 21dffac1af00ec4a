/*
 * Holds the small drawings and number-to-text helpers that the display's pieces call: centred
 * lines, captions, text fitted to a width, and health as digits or as a bar. Nothing is kept here
 * between calls: a hover fade belongs to its caller, which passes it in to be moved on.
 */
#include "ui/hud/style.hpp"

#include <cmath>

namespace {

constexpr float hover_fade_per_tick = 1.0f / 9.0f;
constexpr float caption_padding = 2.0f;  // px
constexpr float caption_strip_alpha = 0.85f;

}  // namespace

void hover_fade_step(float& fade, bool hovered) {
    // The clamp stops the fade at 0 and 1, where it rests. A pointer that leaves midway turns the
    // fade back from its present value, without a jump.
    fade = clamp01(fade + (hovered ? hover_fade_per_tick : -hover_fade_per_tick));
}

void centered_text_draw(const WidgetContext& context, std::string_view text, float y, float size,
                        Color color) {
    ui_text_draw_centred(context, text, {hud_centre_x, std::round(y)}, color, {.size = size});
}

void caption_draw(const WidgetContext& context, std::string_view text, Vec2 top_centre,
                  Color color) {
    const float width = ui_text_width(context, text) + 2.0f * caption_padding;
    // The strip goes down first, so that the text lies on top of it.
    rect_draw(context.renderer,
              {std::round(top_centre.x - width * 0.5f), top_centre.y, width, hud_row},
              color_with_alpha(color_black, caption_strip_alpha));
    ui_text_draw_centred(context, text, top_centre, color);
}

TextStyle text_style_fit(const WidgetContext& context, std::string_view text, float max_size,
                         float width) {
    // The size falls in steps of 1 and is measured again each time. From 3 it tries 3 and 2, then
    // settles for 1 without measuring, so a very long text may still be wider than `width`.
    TextStyle style = {.size = max_size};
    while (style.size > 1.0f && ui_text_width(context, text, style) > width) style.size -= 1.0f;
    return style;
}

std::string health_text(float health) {
    // 0.2 reads 1, and -3 reads 0.
    return std::to_string(health > 0.0f ? float_to_int(std::ceil(health)) : 0);
}

void health_bar_draw(const UiContext& context, const Fighter& fighter, const Box& box,
                     Color color) {
    // Health above the round's full amount still draws a full bar.
    const float fraction = clamp01(fighter.health / match_round_health(context.world.match));
    progress_bar_draw(context.renderer, box, fraction, color);
}
