/*
 * Builds the top right corner from the top down, each line right-aligned under the one before. A
 * box starts with no size at the right edge and grows left and down with each text, so at the end
 * it covers the column as drawn and is stored in the HUD state. The health comes first where the
 * match calls for it, then the figures that the profile has on.
 */
#include "ui/hud/stats_column.hpp"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>

#include "base/text.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/style.hpp"

namespace {

constexpr Vec2 health_bar_size = {80.0f, 12.0f};
constexpr float health_number_gap = 6.0f;  // px
constexpr float health_number_right = hud_right - health_bar_size.x - health_number_gap;
constexpr TextStyle health_style = {.size = 2.0f};
constexpr std::uint64_t ms_per_second = 1000;

void frame_count(FrameCounter& counter) {
    ++counter.frames;
    const std::uint64_t now = SDL_GetTicks();
    // The rate is renewed only once a full second has passed, which keeps the figure steady enough
    // to read.
    const std::uint64_t elapsed = now - counter.time_ms;
    if (elapsed < ms_per_second) return;
    // Divides by the time really elapsed, as a slow frame can overshoot the second: 90 frames in
    // 1500 ms are 60 FPS. Leaving out the frames starts their count again.
    counter = {.fps = to_float(counter.frames) * ms_per_second / static_cast<float>(elapsed),
               .time_ms = now};
}

/// Draws a text under the column, which grows to hold it.
void line_add(const UiContext& context, Box& column, std::string_view text, float right = hud_right,
              TextStyle style = {}) {
    const float x = std::round(right - ui_text_width(context, text, style));
    ui_text_draw(context, text, {x, column.y + column.h}, context.ui.bright_color, style);
    column.x = std::min(column.x, x);
    // The width always reaches to the right edge, even for a text that ends further left, so the
    // health bar beside its number is covered too.
    column.w = hud_right - column.x;
    column.h += ui_line_height(context, style);
}

void health_add(const UiContext& context, Box& column) {
    const Fighter& fighter = local_fighter(context);
    // Centres the bar on the height of the number's line. It counts from the column's top and not
    // its bottom, so the health has to be the first line.
    const float y = column.y + (ui_line_height(context, health_style) - health_bar_size.y) * 0.5f;
    const Box bar = {hud_right - health_bar_size.x, std::round(y), health_bar_size.x,
                     health_bar_size.y};
    health_bar_draw(context, fighter, bar, context.ui.bright_color);
    // Only the number makes the column grow; it ends left of the bar to leave room for it.
    line_add(context, column, health_text(fighter.health), health_number_right, health_style);
}

}  // namespace

float stats_health_left(const UiContext& context) {
    // Measures the round's full health and not the present one, so the result does not shift as
    // health is lost.
    const std::string full = health_text(match_round_health(context.world.match));
    return health_number_right - ui_text_width(context, full, health_style);
}

void stats_column_draw(const UiContext& context) {
    const Match& match = context.world.match;
    const Profile& profile = context.profile;
    Hud& hud = context.hud;
    // Counted before the drawing and whether or not the figure is shown, so the rate is already
    // there when it is turned on.
    frame_count(hud.frame_counter);

    Box column = {hud_right, hud_margin, 0.0f, 0.0f};
    overlay_begin(context.renderer);
    if (match.phase != MatchPhase::sandbox && !match_race_running(match)) {
        health_add(context, column);
    }
    if (profile.hud_fps) {
        const int fps = float_to_int(std::round(hud.frame_counter.fps));
        line_add(context, column, text_format("%d FPS", fps));
    }
    if (profile.hud_dps) {
        const auto dps = static_cast<double>(dps_compute(context.effects));
        line_add(context, column, text_format("%.1f DPS", dps));
    }
    if (profile.hud_speed) {
        const int speed = float_to_int(vec2_length(body_velocity(local_fighter(context))));
        line_add(context, column, text_format("%d u/s", speed));
    }
    // One alpha fades the whole column, bar and texts together.
    overlay_end(context.renderer, hover_alpha(hud.stats_fade));
    hud.stats_rect = column;
}
