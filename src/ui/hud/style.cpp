#include "ui/hud/style.hpp"

#include <cmath>

namespace {

constexpr float hover_fade_per_tick = 1.0f / 9.0f;

}  // namespace

void hover_fade_step(float& fade, bool hovered) {
    fade = clamp01(fade + (hovered ? hover_fade_per_tick : -hover_fade_per_tick));
}

void centered_text_draw(const WidgetContext& context, std::string_view text, float y, float size,
                        Color color) {
    ui_text_draw_centred(context, text, {canvas_size.x * 0.5f, std::round(y)}, color,
                         {.size = size});
}

std::string health_text(float health) {
    return std::to_string(health > 0.0f ? float_to_int(std::ceil(health)) : 0);
}

void health_bar_draw(const UiContext& context, const Fighter& fighter, const Box& box,
                     Color color) {
    const float fraction = clamp01(fighter.health / match_round_health(context.world.match));
    progress_bar_draw(context.renderer, box, fraction, color);
}
