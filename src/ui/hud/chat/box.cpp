/*
 * Draws the chat in two forms: speech over the fighters' heads, and a log with an input line at
 * the right of the canvas. Both are laid out from the bottom up, newest first, with each helper
 * handing on the y where the next one goes. `chat_box_bottom` finds the free space above the other
 * panels, then the input line takes its share while the chat is open, and the log fills what lies
 * above. Fades and blinking are worked out from `chat_now` on each draw, so nothing is stored
 * here.
 */
#include "ui/hud/chat/box.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "online/chat.hpp"
#include "online/session.hpp"
#include "ui/hud/picks/panels.hpp"
#include "ui/hud/players/cards.hpp"
#include "ui/hud/players/list.hpp"
#include "ui/hud/style.hpp"
#include "ui/hud/tips/control_hints.hpp"
#include "ui/hud/tips/tips.hpp"
#include "ui/menu/menu_state.hpp"

namespace {

constexpr float bubble_width = 120.0f;        // px
constexpr float bubble_fade_in_time = 0.25f;  // s
// This and the fade-out time add up to `bubble_lifetime`, 5.6 s, in the header. Change them
// together, or bubbles vanish early or linger unseen.
constexpr float bubble_fade_start = 5.0f;     // s of age
constexpr float bubble_fade_out_time = 0.6f;  // s, which ends its life
constexpr float bubble_rise = 6.0f;           // px, as it fades in
constexpr float sandbox_bubble_lift = 26.0f;  // px above the head, clear of the name
constexpr float match_bubble_lift = 34.0f;    // px; clear of the health bar too
constexpr float typing_dot_time = 0.35f;      // s
constexpr std::string_view typing_dots = "...";

constexpr float box_width = 200.0f;  // px
constexpr float box_left = hud_right - box_width;
constexpr float log_padding = 2.0f;  // px
constexpr float log_strip_alpha = 0.55f;
constexpr float log_line_lifetime = 10.0f;  // s, of which it fades for the last
constexpr int log_lines_closed = 6;
constexpr int log_lines_open = 12;

constexpr float input_height = 16.0f;      // px
constexpr float cursor_blink_time = 0.5f;  // s
constexpr std::string_view prompt = "> ";

/// Whose messages appear over that fighter. Offline only the player speaks.
std::optional<int> fighter_member(const UiContext& context, int slot) {
    // Online the match says which member plays each slot. Offline the other slots have no speaker,
    // so they get no speech.
    if (context.online.session.active) return context.world.match.member_ids[slot];
    if (slot == context.seats.local_slot) return context.online.net.own_id;
    return std::nullopt;
}

bool member_typing(const OnlineContext& online, int member) {
    // The player's own state is the open chat box itself; the map is asked only about others, and
    // a member without an entry is not typing.
    if (member == online.net.own_id) return online.chat.open;
    const auto entry = online.chat.typing.find(member);
    return entry != online.chat.typing.end() && entry->second;
}

void typing_dots_draw(const UiContext& context, Vec2 top_centre, Color color) {
    const auto beat = static_cast<std::size_t>(chat_now(context.online) / typing_dot_time);
    // Centred by the width of all three dots, so that the row does not shift as dots come and go.
    const Vec2 corner = top_centre - Vec2{ui_text_width(context, typing_dots) * 0.5f, 0.0f};
    // One to three dots in turn: at 0.8 s the beat is 2, which shows 2 % 3 + 1 = 3.
    ui_text_draw(context, typing_dots.substr(0, beat % typing_dots.size() + 1), vec2_round(corner),
                 color);
}

/// From its last row, at `y`, upwards. Leaves `y` one row above its first.
void bubble_draw(const UiContext& context, const ChatBubble& bubble, float centre_x, float& y,
                 Color color) {
    const float age = chat_now(context.online) - bubble.time;
    // At an age of 0.1 s this is 0.4, and the text hangs 0.6 * 6 = 3.6 px below its place. The
    // fade-out stays at 1 up to 5 s and is 0.5 at 5.3 s.
    const float fade_in = std::min(age / bubble_fade_in_time, 1.0f);
    const float fade_out = clamp01(1.0f - (age - bubble_fade_start) / bubble_fade_out_time);
    const float rise = (1.0f - fade_in) * bubble_rise;
    const std::vector<std::string> rows = text_wrap(context.fonts, bubble.text, bubble_width);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        ui_text_draw_centred(context, *row, {centre_x, std::round(y + rise)},
                             color_scale_alpha(color, fade_out * fade_in));
        // `y` moves by whole rows without the rise, so a bubble that is still fading in does not
        // drag the older ones above it along.
        y -= hud_row;
    }
}

void speech_draw(const UiContext& context, int slot, int member) {
    const Fighter& fighter = context.world.fighters[slot];
    const Color color = fighter_full_color(viewpoint(context), slot);

    Vec2 anchor = {box_centre(fighter).x,
                   head_top_measure(viewpoint(context), context.sheets, fighter) -
                       (context.world.match.phase == MatchPhase::sandbox ? sandbox_bubble_lift
                                                                         : match_bubble_lift)};
    if (member_typing(context.online, member)) {
        typing_dots_draw(context, anchor, color);
        // The dots take the lowest row and push the bubbles up by one.
        anchor.y -= hud_row;
    }

    const auto said = context.online.chat.bubbles.find(member);
    if (said == context.online.chat.bubbles.end()) return;
    // Backwards, so the last bubble in the list is nearest the head. `anchor.y` is passed by
    // reference and climbs with each one.
    for (auto bubble = said->second.rbegin(); bubble != said->second.rend(); ++bubble) {
        bubble_draw(context, *bubble, anchor.x, anchor.y, color);
    }
}

void input_line_draw(const UiContext& context, const Box& box) {
    // A long line scrolls, so that its end stays in view.
    std::string shown = std::string(prompt) + context.online.chat.typed + "_";
    // Drops the first typed character until the line fits. The prompt and the cursor are kept,
    // which also ends the loop when nothing typed is left.
    while (shown.size() > prompt.size() + 1 &&
           ui_text_width(context, shown) > box.w - 2.0f * hud_gap) {
        shown.erase(prompt.size(), 1);
    }
    // The cursor is taken off only after the fitting, so that a long line does not jump at each
    // blink. It shows for half a second and is gone for the next.
    if (float_to_int(chat_now(context.online) / cursor_blink_time) % 2 != 0) shown.pop_back();

    framed_box_draw(context.renderer, box, context.ui.bright_color);
    ui_text_draw(context, shown, {box.x + hud_gap, box.y + frame_border}, context.ui.bright_color);
}

/// Gives its top.
float log_line_draw(const UiContext& context, const ChatLine& line, float bottom, float alpha) {
    const Color color = line.sender == system_sender
                            ? line.rgba
                            : sender_color(context.online, line.sender, line.rgba);
    const std::vector<std::string> rows =
        text_wrap(context.fonts, line.text, box_width - 2.0f * log_padding);
    // Each row brings its own strip of background, so a message of three rows moves the bottom up
    // by three times `hud_row`.
    float y = bottom;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        y -= hud_row;
        rect_draw(context.renderer, {box_left, y, box_width, hud_row},
                  color_with_alpha(color_black, log_strip_alpha * alpha));
        ui_text_draw(context, *row, {box_left + log_padding, y}, color_scale_alpha(color, alpha));
    }
    return y;
}

void log_draw(const UiContext& context, float bottom) {
    const Chat& chat = context.online.chat;
    const float now = chat_now(context.online);
    // Counts messages, not rows: a wrapped one uses up a single count.
    int lines_left = chat.open ? log_lines_open : log_lines_closed;
    for (auto line = chat.log.rbegin(); line != chat.log.rend() && lines_left > 0; ++line) {
        // With the chat closed a line is solid up to an age of 9 s, at half alpha at 9.5 s and
        // gone at 10 s. An open chat shows old lines too.
        const float alpha = chat.open ? 1.0f : clamp01(log_line_lifetime - (now - line->time));
        // The log must be in order of time: past the first faded line, the rest are older and
        // faded as well.
        if (alpha <= 0.0f) return;
        bottom = log_line_draw(context, *line, bottom, alpha);
        --lines_left;
    }
}

}  // namespace

void bubbles_draw(const UiContext& context) {
    for (int slot = 0; slot < context.world.count; ++slot) {
        const std::optional<int> member = fighter_member(context, slot);
        if (member && context.world.fighters[slot].in_play) speech_draw(context, slot, *member);
    }
}

// The first case that holds sets the bottom, so a sandbox with its menu open goes on to the later
// ones. The tip line is checked apart from them and can only raise the result.
float chat_box_bottom(const UiContext& context) {
    float bottom = hud_bottom;
    if (context.world.match.phase == MatchPhase::sandbox && !context.menu.open) {
        const Box hints = control_hints_box(context);
        // Hints that end left of the box do not push it up.
        if (hints.x + hints.w > box_left) bottom = hints.y - hud_gap;
    } else if (screen_shared(context) && !pick_panels_shown(context)) {
        bottom -= player_card_height + hud_gap;
    } else if (player_list_shown(context.world.match)) {
        // The highest card decides, since the box has to clear them all.
        for (const PlayerListCard& card : player_list_layout(context).cards) {
            bottom = std::min(bottom, card.box.y - hud_gap);
        }
    }
    if (context.menu.open && context.profile.tips) {
        bottom = std::min(bottom, tip_line_y(context.ui) - hud_gap);
    }
    return bottom;
}

void chat_box_draw(const UiContext& context) {
    float bottom = chat_box_bottom(context);
    if (context.online.chat.open) {
        input_line_draw(context, {box_left, bottom - input_height, box_width, input_height});
        // The log then starts a gap above the input line; with the chat closed it gets that space
        // back.
        bottom -= input_height + hud_gap;
    }
    log_draw(context, bottom);
}
