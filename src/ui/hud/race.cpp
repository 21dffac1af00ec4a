/*
 * Shows a race by time and distance. While it runs, a stopwatch stands over a track on which each
 * slot has a marker, placed by how far across the stage its fighter is. Afterwards the slots are
 * listed by finish time. Both rest on the match's finish times, where a negative value means not
 * finished.
 */
#include "ui/hud/race.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/text.hpp"
#include "ui/hud/players/names.hpp"
#include "ui/hud/style.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float timer_size = 2.0f;
constexpr Vec2 track_size = {200.0f, 2.0f};
constexpr float track_left = (canvas_size.x - track_size.x) * 0.5f;
constexpr float marker_size = 6.0f;  // px

/// 0 at the start, 1 at the finish.
float race_progress(const World& world, int slot) {
    // A finisher's marker stays at the end wherever the fighter goes afterwards.
    if (world.match.finish_times[slot] >= 0.0f) return 1.0f;
    return clamp01(box_centre(world.fighters[slot]).x / stage_size(world.stage).x);
}

}  // namespace

std::string race_time_text(float seconds) {
    if (seconds < 0.0f) return "DNF";
    // Rounded before it is split, or the end of a minute would read "0:60.00".
    const int hundredths = float_to_int(std::round(seconds * 100.0f));
    // Whole numbers from here on: 62.5 s is 6250 hundredths, so 62 whole seconds, shown as
    // 1:02.50.
    const int whole = hundredths / 100;
    return text_format("%d:%02d.%02d", whole / 60, whole % 60, hundredths % 100);
}

std::vector<int> race_ranking(const World& world) {
    std::vector<int> slots(static_cast<std::size_t>(world.count));
    std::iota(slots.begin(), slots.end(), 0);
    std::ranges::stable_sort(slots, {}, [&](int slot) {
        const float time = world.match.finish_times[slot];
        return time >= 0.0f ? time : infinity;
    });
    return slots;
}

void race_timer_draw(const UiContext& context) {
    const World& world = context.world;
    centered_text_draw(context, race_time_text(world.match.round_timer), hud_margin, timer_size,
                       context.ui.bright_color);

    // This is the middle line of both track and markers. A full marker size below the text leaves
    // half of it as a gap above the markers.
    const float y = hud_margin + ui_line_height(context, {.size = timer_size}) + marker_size;
    rect_draw(context.renderer, {track_left, y - track_size.y * 0.5f}, track_size,
              context.ui.dim_color);
    constexpr Vec2 marker = {marker_size, marker_size};
    for (int slot = 0; slot < world.count; ++slot) {
        // Halfway through the stage puts the marker's middle 100 px along the 200 px track.
        const Vec2 centre = {track_left + race_progress(world, slot) * track_size.x, y};
        rect_draw(context.renderer, vec2_round(centre - marker * 0.5f), marker,
                  hud_player_color(context, slot));
    }
}

float race_results_draw(const UiContext& context, float y) {
    // The place counts lines, so tied fighters still get different numbers.
    int place = 1;
    for (const int slot : race_ranking(context.world)) {
        const std::string line =
            text_format("%d.  %s   %s", place++, player_display_name(context, slot).c_str(),
                        race_time_text(context.world.match.finish_times[slot]).c_str());
        caption_draw(context, line, {hud_centre_x, y}, hud_player_color(context, slot));
        y += hud_row;
    }
    return y;
}
