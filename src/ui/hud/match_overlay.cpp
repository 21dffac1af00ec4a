/*
 * Draws what the match has to say in its current phase, under a score line or race timer that
 * stays through all phases but the sandbox. `match_overlay_draw` picks the parts by phase. The
 * countdown is worked out once a frame by `countdown_beep`, which stores it in the `Hud` for
 * `fight_draw` to read, so the beep has to come before the phase's own drawing. Headlines share
 * one height on the canvas, and the results stack their parts downwards from there.
 */
#include "ui/hud/match_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/text.hpp"
#include "online/members.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/picks/screen.hpp"
#include "ui/hud/players/names.hpp"
#include "ui/hud/race.hpp"
#include "ui/hud/stats_column.hpp"
#include "ui/hud/style.hpp"
#include "ui/hud/tips/control_hints.hpp"
#include "ui/menu/loadout_page.hpp"
#include "ui/menu/menu_state.hpp"

namespace {

constexpr float score_size = 2.0f;
constexpr std::string_view score_separator = " - ";

constexpr float countdown_time = 5.0f;   // s
constexpr float start_call_time = 0.6f;  // s for which "Fight!" stays

constexpr float headline_y = 110.0f;
constexpr float headline_size = 4.0f;
constexpr float round_winner_size = 3.0f;
constexpr float vote_column_width = 200.0f;  // px

bool is_race(const Match& match) {
    return match.rules.mode == GameMode::race;
}

void scores_draw(const UiContext& context) {
    const World& world = context.world;
    // The whole line is put together first only to be measured. It is drawn piece by piece later,
    // as each score has its player's colour.
    std::string line = std::to_string(world.match.scores[0]);
    for (int slot = 1; slot < world.count; ++slot) {
        line += std::string(score_separator) + std::to_string(world.match.scores[slot]);
    }

    // Centred, unless that would cover the weapon slots; smaller if it would reach the health.
    const int weapons = local_fighter(context).weapon_count;
    const Box last_slot = loadout_slot_rect(ItemKind::weapon, weapons - 1, weapons);
    const float min_x = last_slot.x + last_slot.w + hud_margin;
    const float max_x = context.hud.stats_rect.w > 0.0f ? stats_health_left(context) : hud_right;
    // The first limit is the free space, the second the widest line that can be centred without
    // passing `max_x`. If `min_x` is 200, `max_x` 300 and the centre 240, these are 100 and 120,
    // so the room is 100. A line that wide would start at 190 when centred, so it is moved to 200
    // and ends exactly at 300.
    const float room = std::min(max_x - min_x, 2.0f * (max_x - hud_centre_x));
    const TextStyle score_style = text_style_fit(context, line, score_size, room);
    const float width = ui_text_width(context, line, score_style);
    const float left = std::round(std::max(min_x, hud_centre_x - width * 0.5f));

    float x = left;
    // Advances `x` by the width of each piece, in the style that the whole line was measured with,
    // so the pieces stay inside the room found above.
    const auto piece_draw = [&](std::string_view text, Color color) {
        ui_text_draw(context, text, {x, hud_margin}, color, score_style);
        x += ui_text_width(context, text, score_style);
    };
    for (int slot = 0; slot < world.count; ++slot) {
        if (slot > 0) piece_draw(score_separator, color_white);
        piece_draw(std::to_string(world.match.scores[slot]), hud_player_color(context, slot));
    }

    // Centred under the score line itself, which may have been moved off the canvas's centre.
    const Vec2 clock = {left + width * 0.5f, hud_margin + ui_line_height(context, score_style)};
    ui_text_draw_centred(context, round_clock_text(world.match), clock, color_white);
}

void countdown_beep(const UiContext& context) {
    const int second = countdown_second(context.world.match);
    // Sounds once for each new second: 3 after 3 is silent, 2 after 3 beeps. The 0 outside a
    // countdown is stored as well, so the next countdown beeps from its first second.
    if (second > 0 && second != context.hud.countdown_second) {
        sound_play(context.sounds, SoundId::countdown);
    }
    context.hud.countdown_second = second;
}

/// A long name makes it smaller.
void headline_draw(const UiContext& context, std::string_view text, float max_size, Color color) {
    const float size = text_style_fit(context, text, max_size, hud_area.w).size;
    centered_text_draw(context, text, headline_y, size, color);
}

void fight_draw(const UiContext& context) {
    const Match& match = context.world.match;
    const Color color = context.ui.bright_color;
    pick_screen_fade_draw(context);
    // The phase timer is below zero by then, so the call shows at -0.5 and is gone at -0.6.
    if (match.phase_timer > -start_call_time) {
        headline_draw(context, is_race(match) ? "Go!" : "Fight!", headline_size, color);
    }
    if (context.hud.countdown_second > 0) {
        headline_draw(context, std::to_string(context.hud.countdown_second), headline_size, color);
    }
}

void winner_draw(const UiContext& context, const char* after_name, const char* without_winner,
                 float size) {
    const int winner = context.world.match.winner;
    if (winner == no_slot) {
        headline_draw(context, without_winner, size, context.ui.bright_color);
    } else {
        headline_draw(context, player_display_name(context, winner) + after_name, size,
                      hud_player_color(context, winner));
    }
}

const char* vote_suffix(const Match& match, int slot) {
    // Once the start is under way, it replaces the individual votes on every line.
    if (match.results_ready_ticks > 0) return " [Starting!]";
    return match.readied[slot] ? " [Play Again]" : "";
}

/// The members who may vote to play again, and how they stand.
void votes_draw(const UiContext& context, float top) {
    const Match& match = context.world.match;
    std::vector<int> voters;
    for (int slot = 0; slot < context.world.count; ++slot) {
        // Slots without a member and players who forfeited have no vote, so they are not listed.
        if (match.member_ids[slot] >= 0 && !match.forfeited[slot]) voters.push_back(slot);
    }

    // A list that would run off the canvas gets more columns, on the side away from the chat.
    const int count = static_cast<int>(voters.size());
    // At least one row is assumed, even if `top` is already near the bottom. Without voters the
    // loop does not run, so the count of columns is never used as a divisor.
    const int columns = rows_needed(count, std::max(1, float_to_int((hud_bottom - top) / hud_row)));
    for (int index = 0; index < count; ++index) {
        const int slot = voters[index];
        // The last column is the centred one and the others go to its left. With three columns the
        // offsets are -2, -1 and 0, which is 400 px left, 200 px left and the centre.
        const float column = to_float(index % columns - (columns - 1));
        const Vec2 place = {hud_centre_x + column * vote_column_width,
                            top + to_float(index / columns) * hud_row};
        caption_draw(context, "- " + player_display_name(context, slot) + vote_suffix(match, slot),
                     place, hud_player_color(context, slot));
    }
}

void results_draw(const UiContext& context) {
    const bool race = is_race(context.world.match);
    winner_draw(context, race ? " Wins!" : " Won the Match!", "Nobody Finished", headline_size);
    float y = headline_y + ui_line_height(context, {.size = headline_size});
    if (race) y = race_results_draw(context, y);

    const Color color = context.ui.bright_color;
    const std::string menu_key = binding_name(context.input, Action::menu);
    // Without an online session there is nobody to vote, so only the way back to the sandbox is
    // shown.
    if (!context.online.session.active) {
        caption_draw(context, menu_key + ": Sandbox", {hud_centre_x, y}, color);
        return;
    }
    // Spectators see the votes but not the keys, and the list then moves up into the free rows.
    if (!local_spectating(context.online)) {
        const std::string ready_key = binding_name(context.input, Action::ready);
        caption_draw(context, ready_key + ": Play Again   " + menu_key + ": Leave",
                     {hud_centre_x, y}, color);
        y += 2.0f * hud_row;
    }
    votes_draw(context, y);
}

}  // namespace

std::string round_clock_text(const Match& match) {
    const float limit = match_time_limit(match);
    const float time = limit > 0.0f ? limit - match.round_timer : match.round_timer;
    // Rounds up, so that 0:00 shows only when the time is really up: with a limit of 120 and 61.2
    // fought, 58.8 is left and reads 0:59. Time past the limit stays at 0:00.
    const int seconds = std::max(float_to_int(std::ceil(time)), 0);
    return text_format("%d:%02d", seconds / 60, seconds % 60);
}

int countdown_second(const Match& match) {
    const float limit = match_time_limit(match);
    float left = 0.0f;
    if (match.phase == MatchPhase::picks) left = match.phase_timer;
    if (match.phase == MatchPhase::fight && limit > 0.0f) left = limit - match.round_timer;
    // 5.0 and 4.2 both give 5, 0.3 gives 1, and 5.1 gives 0 because the countdown has not begun.
    return left > 0.0f && left <= countdown_time ? float_to_int(std::ceil(left)) : 0;
}

void match_overlay_draw(const UiContext& context) {
    const Match& match = context.world.match;
    if (match.phase == MatchPhase::sandbox) {
        if (!context.menu.open) control_hints_draw(context);
        return;
    }

    if (is_race(match)) {
        race_timer_draw(context);
    } else {
        scores_draw(context);
    }
    // Has to run before the switch, where `fight_draw` shows the second stored here.
    countdown_beep(context);

    switch (match.phase) {
        case MatchPhase::picks: pick_screen_draw(context); break;
        case MatchPhase::fight: fight_draw(context); break;
        case MatchPhase::round_over:
            winner_draw(context, " Wins!", "Draw", round_winner_size);
            break;
        case MatchPhase::results: results_draw(context); break;
        // Already handled by the early return above.
        case MatchPhase::sandbox: break;
    }
}
