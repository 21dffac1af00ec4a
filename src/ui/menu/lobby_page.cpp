/*
 * Draws the page of the lobby that the player is in, or hands the whole area to lobby_browser
 * while there is none. lobby_head draws the fixed part with the name, the code and the buttons,
 * and its result tells where the scrolled form with players, games and notices begins. Net
 * supplies the lobby and its members, Session the rooms and the state of play, and a member's row
 * draws on both. The lobby's name, code and status go through text_sanitize before they are drawn.
 */
#include "ui/menu/lobby_page.hpp"

#include <SDL3/SDL_clipboard.h>

#include <algorithm>
#include <cmath>

#include "base/text.hpp"
#include "online/lobby.hpp"
#include "online/members.hpp"
#include "online/services.hpp"
#include "present/sheets/fashion.hpp"
#include "ui/cards/rules_card.hpp"
#include "ui/menu/form.hpp"
#include "ui/menu/invite_link.hpp"
#include "ui/menu/lobby_browser.hpp"
#include "ui/menu/menu_state.hpp"
#include "ui/widgets/ping.hpp"
#include "ui/widgets/preview.hpp"

namespace {

constexpr std::uint64_t copy_feedback_ms = 1500;

constexpr TextStyle title_style = {.size = 2.0f};
constexpr float code_line_height = 20.0f;    // px
constexpr float invite_row_height = 26.0f;   // px
constexpr float name_gap = 16.0f;            // px after a player's name
constexpr float figure_width = 16.0f;        // px
constexpr float game_button_height = 24.0f;  // px
constexpr float game_row_height = 28.0f;     // px
constexpr float mode_sign_room = 28.0f;      // px at the right of a game's button

/// The place of one of `count` equal buttons that share a row.
Box row_share(const Box& row, int index, int count) {
    // With a gap of 4 px, three buttons in a 100 px row get floor((100 - 8) / 3) = 30 px each, at
    // 0, 34 and 68. The floor keeps the edges on whole pixels, and the rest stays free at the
    // right.
    const float width = std::floor((row.w - menu_gap * to_float(count - 1)) / to_float(count));
    return row_part(row, (width + menu_gap) * to_float(index), width);
}

/// The y that centres a line of text in that height.
float text_middle(const UiContext& context, float top, float height) {
    return std::round(top + (height - ui_line_height(context)) * 0.5f);
}

/// For the screen and the clipboard alike, so that a server can hide nothing in what is pasted.
std::string shown_code(const Net& net) {
    return text_sanitize(net.lobby_code, lobby_code_length);
}

void copy_button(const UiContext& context, CopyButton which, std::string_view caption,
                 const Box& box) {
    const Net& net = context.online.net;
    CopyFeedback& feedback = context.menu.copy_feedback;
    const std::uint64_t now = net_now_ms(net);
    // The two copy buttons share one record, so pressing one also ends the "Copied!" of the other.
    const bool copied = feedback.button == which && now < feedback.until_ms;
    // The id is built from the record and the button's number, so it stays the same while the
    // caption changes.
    if (!button(context, copied ? "Copied!" : caption, box, {&feedback, static_cast<int>(which)})) {
        return;
    }
    const std::string code = shown_code(net);
    const std::string text =
        which == CopyButton::code ? code : invite_link(net.server_url, code, net.lobby_password);
    // When the clipboard cannot be set, the time is 0, which has already passed, so the button
    // never claims a copy that failed.
    feedback = {which, SDL_SetClipboardText(text.c_str()) ? now + copy_feedback_ms : 0};
}

void invite_buttons(const UiContext& context, const Box& row) {
    constexpr int count = 3;
    copy_button(context, CopyButton::code, "Copy Code", row_share(row, 0, count));
    copy_button(context, CopyButton::link, "Copy Link", row_share(row, 1, count));
    if (button(context, "Leave", row_share(row, 2, count))) lobby_leave(context.online.net);
}

void queue_buttons(const UiContext& context, const Box& row) {
    const OnlineContext& online = context.online;
    // Neither button works before the session has started. Beyond that the conditions are
    // separate: being queued does not by itself turn off the first button, only playing does.
    const bool started = online.session.started;
    if (button_if(context, started && !local_playing(online), "Queue a Game",
                  row_share(row, 0, 2))) {
        // This just switches the page; no request to queue is sent from here.
        context.menu.play_page = PlayPage::queue_game;
    }
    if (button_if(context, started && local_queued(online), "Stop Queueing",
                  row_share(row, 1, 2))) {
        queue_cancel_send(online);
    }
}

/// The code, and beside it whatever went wrong: the end of the list would be out of view.
void code_line_draw(const UiContext& context, const Box& row) {
    const Net& net = context.online.net;
    const std::string code = "Code " + shown_code(net);
    ui_text_draw(context, code, box_corner(row), context.ui.dim_color);

    // The status gets what the code leaves over: in a 200 px row with 60 px of code, that is 200 -
    // 60 - 16 = 124 px.
    const float used = ui_text_width(context, code) + name_gap;
    const std::string status = text_sanitize(net.status_text, max_notice_length);
    ui_text_draw(context, text_shorten(context, status, row.w - used), {row.x + used, row.y},
                 context.ui.bright_color);
}

/// The part of the page that does not scroll. Gives the y under it.
float lobby_head(const UiContext& context, const Box& area) {
    const Net& net = context.online.net;
    const std::string name = text_sanitize(net.lobby_name, max_lobby_name_length);
    Box row = row_part(area, 0.0f, area.w);
    ui_text_draw(context, text_shorten(context, name, area.w, "...", title_style), box_corner(row),
                 context.ui.bright_color, title_style);
    // `row` serves as a cursor: each part is drawn at its y, which then moves down by that part's
    // height. A part added here must move it too, because the final y is where the scrolled form
    // starts.
    row.y += ui_line_height(context, title_style);
    code_line_draw(context, row);
    row.y += code_line_height;
    invite_buttons(context, row);
    row.y += invite_row_height;
    section_header(context, "Queue", row);
    row.y += menu_row_height;
    queue_buttons(context, row);
    return row.y + menu_row_height;
}

std::string member_caption(const UiContext& context, const LobbyMember& member, float width) {
    const OnlineContext& online = context.online;
    // Cleaned as the session cleans it, so that a name as long as a whole reply cannot hold up
    // the shortening below, which measures it once for each character that it takes off.
    const std::string name = online.session.active ? member_display_name(online, member.id)
                                                   : text_sanitize(member.name, max_name_length);
    std::string roles;
    // The roles are collected first and the name is cut to the width that they leave, so the tags
    // survive a long name. A host who is also the local player gets both.
    if (member.id == online.net.host_id) roles += " [Host]";
    if (member.id == online.net.own_id) roles += " [You]";
    return "- " + text_shorten(context, name, width - ui_text_width(context, "- " + roles)) + roles;
}

void member_row(const Form& form, const LobbyMember& member) {
    const UiContext& context = form.context;
    // A member without a slot gets fashion 0 and a colour from the room's data, while one with a
    // slot looks as the fighter does in the world on view.
    const int slot = member_slot(context.online, member.id);
    const int fashion = slot == no_slot ? 0 : fighter_fashion(viewpoint(context), slot);
    // Extra height for figures taller than the standard 33 px: one of 40.5 px gets ceil(7.5) = 8
    // px more. Smaller figures would give a negative value, which is raised to 0 so that the row
    // never shrinks.
    const float hat_room = std::max(
        std::ceil(fashion_height_measure(context.sheets, fashion) - lobby_figure_height), 0.0f);
    const std::optional<Box> row = form_row(form, hat_room + lobby_figure_row_height);
    if (!row) return;

    const Color color = slot == no_slot ? lobby_color(member_room_color(context.online, member.id),
                                                      context.ui.bright_color)
                                        : fighter_full_color(viewpoint(context), slot);
    // A negative ping_ms hides the indicator, whatever the profile says.
    const bool ping_shown = member.ping_ms >= 0.0f && context.profile.ping;
    // Measured with a fixed text and not with the current ping, so the name's cut does not jump
    // about as the ping changes.
    const float ping_room = ping_shown ? name_gap + ui_text_width(context, "999ms") : 0.0f;
    const std::string caption = member_caption(context, member, row->w - figure_width - ping_room);
    // The hat room lies above this line. Caption and feet are both measured from here, so the text
    // is centred on the figure's standard height and a tall hat reaches up into the extra space.
    const float top = row->y + hat_room;
    const float y = text_middle(context, top, lobby_figure_row_height);

    ui_text_draw(context, caption, {row->x, y}, color);
    if (ping_shown) {
        ping_indicator(context, {row->x + ui_text_width(context, caption) + name_gap, y},
                       member.ping_ms, 1.0f);
    }
    const Vec2 feet = {row->x + row->w - figure_width * 0.5f, top + lobby_figure_height};
    preview_sprite_draw(context, fashion, feet, color, 1.0f);
}

/// As many names as end before `right`.
void game_names_draw(const UiContext& context, const RoomInfo& room, Vec2 position, float right) {
    for (const RoomMember& member : room.room_members) {
        const std::string name = member_display_name(context.online, member.player_id);
        const float width = ui_text_width(context, name);
        // The list ends at the first name that does not fit, even if a shorter one follows. The
        // test comes before drawing, so no name is cut off or runs under the mode's sign.
        if (position.x + width > right) return;
        ui_text_draw(context, name, position,
                     lobby_color(member.color_index, context.ui.bright_color));
        position.x += width + name_gap;
    }
}

void game_row(const Form& form, const RoomInfo& room) {
    const std::optional<Box> row = form_row(form, game_row_height);
    if (!row) return;
    const UiContext& context = form.context;
    const Session& session = context.online.session;
    const Box box = {row->x, row->y, row->w, game_button_height};
    // Joining a game is possible only from the sandbox; during a match the rows still show the
    // games, but their buttons are inactive.
    const bool in_hub = session.started && context.world.match.phase == MatchPhase::sandbox;
    // The button comes first because the names and the mode's sign are drawn on top of it. Its
    // identity is the room's id, so it stays with the room when the list changes.
    if (button_if(context, in_hub, "", box, {&session.rooms, room.room_id})) {
        room_join(context.online, room.room_id);
    }

    const float right = box.x + box.w;
    game_names_draw(context, room, {box.x + menu_gap, text_middle(context, box.y, box.h)},
                    right - mode_sign_room);
    // The centre lies half a button height, 12 px, from the right edge, inside the 28 px that the
    // names leave free.
    mode_sign_draw(context, room.game_mode, {right - box.h * 0.5f, box_centre(box).y},
                   context.ui.bright_color);
}

void games_section(const Form& form) {
    const std::vector<RoomInfo>& rooms = form.context.online.session.rooms;
    form_header(form, "Games");
    // The first room is the sandbox.
    for (std::size_t index = 1; index < rooms.size(); ++index) game_row(form, rooms[index]);
    // A list without even the sandbox, of size 0, gets the same notice.
    if (rooms.size() <= 1) form_notice(form, "None yet", form.context.ui.dim_color);
}

void session_notice(const Form& form) {
    const Ui& ui = form.context.ui;
    const Session& session = form.context.online.session;
    // An error text already stands beside the code in the page's head, so the notice about joining
    // is held back rather than contradict it.
    const bool failed = !form.context.online.net.status_text.empty();
    if (session.rollback.out_of_sync) {
        form_notice(form, "Out of sync with the lobby: rejoin to fix it", ui.bright_color);
    } else if (session.active && !session.started && !failed) {
        form_notice(form, "Joining the lobby's game...", ui.dim_color);
    }
}

}  // namespace

void lobby_page(const UiContext& context, const Box& area) {
    const Net& net = context.online.net;
    if (net.state != NetState::in_lobby) {
        lobby_browser(context, area);
        return;
    }
    // The head has to be drawn before the form begins, as its height decides how much of the area
    // is left to scroll.
    const float top = lobby_head(context, area);
    const Form form =
        form_begin(context, context.menu.lobby_scroll, {area.x, top, area.w, area.y + area.h - top},
                   play_scroll_bar_room, wide_label_width);
    // The players' rows take no focus, so the buttons above them scroll on to the games.
    const Box& panel = menu_layout.panel;
    // The strip passed here reaches from the top of the panel down to the start of the form, which
    // is where the fixed buttons lie.
    scroll_follow_focus(context.ui, form.scroll, {panel.x, panel.y, panel.w, top - panel.y});
    form_header(form, "Players");
    for (const LobbyMember& member : net.members) member_row(form, member);
    games_section(form);
    session_notice(form);
    form_end(form);
}
