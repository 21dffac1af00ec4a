/*
 * Builds the page for finding, joining and creating lobbies, as one scrolled form that is laid out
 * anew on each call. lobby_browser first asks for a fresh list when one is due and looks for a
 * refusal over a password, then goes through the sections from top to bottom. Listed lobbies and
 * the typed code share lobby_row, which sends the join request. Two codes in the Menu tie the
 * parts together: join_code names the lobby that the last request was for, and password_code the
 * one whose password field is open.
 */
#include "ui/menu/lobby_browser.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "base/text.hpp"
#include "online/lobby.hpp"
#include "present/player_colors.hpp"
#include "ui/menu/form.hpp"
#include "ui/menu/menu_state.hpp"
#include "ui/menu/settings_page.hpp"
#include "ui/widgets/preview.hpp"

namespace {

constexpr std::uint64_t list_interval_ms = 3000;

constexpr float code_row_height = 12.0f;        // px
constexpr float figure_spacing = 20.0f;         // px
constexpr float code_field_width = 60.0f;       // px
constexpr float password_field_width = 100.0f;  // px
constexpr float join_button_width = 40.0f;      // px
constexpr float separator_alpha = 0.4f;

constexpr float padlock_width = 7.0f;  // px
/// The shackle's top and sides, and the body, from the corner of the row.
constexpr std::array<Box, 4> padlock_parts = {
    {{1, 1, 5, 1}, {1, 1, 1, 3}, {5, 1, 1, 3}, {0, 4, padlock_width, 5}}};

/// One frame of the page.
struct Browser : Form {
    Menu& menu;
    Net& net;
    bool password_field_drawn = false;  ///< a listed lobby's code may stand in the Join row too
};

// While this holds, the Join and Create buttons are inactive, so the page starts no second request
// on top of a running one.
bool busy(const Net& net) {
    return net.state == NetState::connecting || net.state == NetState::joining;
}

void list_refresh(const UiContext& context) {
    const std::uint64_t now = net_now_ms(context.online.net);
    if (now < context.menu.next_list_request) return;
    lobby_list(context.online.net, context.profile);
    // Counted from this request and not from the time that was due, so a long pause is not made up
    // for by a burst of requests.
    context.menu.next_list_request = now + list_interval_ms;
}

/// One lobby's password is never offered to another.
void password_field_open(Menu& menu, const std::string& code) {
    // Opening the field again for the same lobby keeps what was typed, which spares the player
    // typing it anew after a refusal.
    if (code != menu.password_code) menu.join_password.clear();
    menu.password_code = code;
}

/// The server's refusal stays on show, but opens the field only once: the player may move on.
void password_refusal_notice(Menu& menu, const Net& net) {
    const bool refused = net.status_text == password_needed_message;
    // The message can stand for many frames, and the exchange picks out the first of them. Without
    // it, the field would jump back to join_code in each frame, even after the player had opened
    // another lobby's.
    const bool seen = std::exchange(menu.password_refusal_seen, refused);
    if (refused && !seen) password_field_open(menu, menu.join_code);
}

/// How the last request fares, under the control that made it.
void status_line(const Browser& page) {
    const Net& net = page.net;
    // With no request running and no message left from the last one, the form gets no line at all.
    if (!busy(net) && net.status_text.empty()) return;
    std::string_view text = net.status_text;
    if (net.state == NetState::connecting) text = "Connecting to the server...";
    if (net.state == NetState::joining) text = "Joining...";
    const Ui& ui = page.context.ui;
    form_notice(page, text, net.status_text.empty() ? ui.dim_color : ui.bright_color);
}

/// A Join button, after a password field if the lobby has asked for one.
void lobby_row(Browser& page, const std::string& code, bool locked, Box row, WidgetId id) {
    const UiContext& context = page.context;
    Menu& menu = page.menu;
    // The test for an empty code keeps a blank Code field from matching a blank password_code and
    // growing a password field.
    const bool expanded = !code.empty() && code == menu.password_code;
    // The exchange is reached only by expanded rows, so the first of them takes the field. When
    // one code stands both in the list and in the Join row, two fields would edit the same
    // join_password. The later row draws none, but still counts as expanded and joins with that
    // password.
    if (expanded && !std::exchange(page.password_field_drawn, true)) {
        text_field(context, menu.join_password, max_lobby_password_length,
                   row_part(row, 0.0f, password_field_width), TextEcho::masked);
        // The Join button moves to the right of the field, within the same row.
        row.x += password_field_width + menu_gap;
    }

    // A half-typed code cannot be sent, as only the full length makes the button active.
    const bool active = !busy(page.net) && code.size() == lobby_code_length;
    if (!button_if(context, active, "Join", row_part(row, 0.0f, join_button_width), id)) return;
    // The first press on a locked lobby only opens the field, and the next one, with the row
    // expanded, joins. The Join section passes false for `locked`, as it has only a code to go by;
    // its request goes out at once, and a refusal opens the field.
    if (locked && !expanded) {
        password_field_open(menu, code);
        return;
    }
    // The answer is matched to a lobby by this code, both for the status line and for the password
    // field. Clearing the flag below lets a refusal of this new attempt open the field again.
    menu.join_code = code;
    menu.password_refusal_seen = false;
    // A typed password goes only to the lobby whose field is open, and never along with a request
    // for another one.
    lobby_join(page.net, context.profile, code, expanded ? menu.join_password : std::string());
}

void lobby_title_draw(const UiContext& context, const LobbyInfo& lobby, const Box& row) {
    const Color color = context.ui.bright_color;
    // The row is filled from its right end: `right` moves left past the padlock and then past the
    // count, and the name is shortened to what remains.
    float right = row.x + row.w;
    if (lobby.locked) {
        right -= padlock_width;
        for (const Box& part : padlock_parts) {
            rect_draw(context.renderer, {right + part.x, row.y + part.y, part.w, part.h}, color);
        }
        right -= menu_gap;
    }
    const std::string count = text_format("(%zu/%d)", lobby.players.size(), max_fighters);
    const Vec2 left = row_text_position(row);
    right -= ui_text_width(context, count);
    ui_text_draw(context, count, {right, left.y}, color);
    ui_text_draw(context, text_shorten(context, lobby.name, right - menu_gap - left.x, ""), left,
                 color);
}

void lobby_figures_draw(const UiContext& context, const LobbyInfo& lobby, const Box& row) {
    // Figures are placed by their feet, so y is the bottom of the figure and not its top.
    Vec2 feet = {row.x + menu_gap, row.y + lobby_figure_height};
    for (const LobbyPlayer& player : lobby.players) {
        preview_sprite_draw(context, player.fashion, feet,
                            lobby_color(player.color, context.ui.dim_color), 1.0f);
        feet.x += figure_spacing;
    }
}

void lobby_entry(Browser& page, const LobbyInfo& lobby) {
    const UiContext& context = page.context;
    const Color dim = context.ui.dim_color;
    // Each part asks for a row of its own, and a part that gets none is skipped without holding
    // back the others.
    if (const auto row = form_row(page)) lobby_title_draw(context, lobby, *row);
    if (const auto row = form_row(page, code_row_height)) {
        // As the lobby page shows a code; the server may send any text.
        ui_text_draw(context, text_sanitize(lobby.code, lobby_code_length), box_corner(*row), dim);
    }
    if (const auto row = form_row(page, lobby_figure_row_height)) {
        lobby_figures_draw(context, lobby, *row);
    }
    if (const auto row = form_row(page)) {
        // Every reply replaces the list, so the focus follows the code and not its place.
        const int key = static_cast<int>(std::hash<std::string>{}(lobby.code));
        lobby_row(page, lobby.code, lobby.locked, *row, {&page.net.lobbies, key});
    }
    if (lobby.code == page.menu.join_code) status_line(page);
    if (const auto row = form_row(page, menu_gap)) {
        rect_draw(context.renderer, {row->x, std::round(row->y + menu_gap * 0.5f), row->w, 1.0f},
                  color_scale_alpha(dim, separator_alpha));
    }
}

void list_section(Browser& page) {
    const Ui& ui = page.context.ui;
    const Net& net = page.net;
    form_header(page, "Browser");
    // The error is tested first, because an empty list after a failure does not mean that there
    // are no lobbies. Lobbies that are still in the list are shown below either way.
    if (!net.list_error.empty()) {
        form_notice(page, net.list_error, ui.bright_color);
    } else if (net.lobbies.empty()) {
        form_notice(page, "No public lobbies right now", ui.dim_color);
    }
    for (const LobbyInfo& lobby : net.lobbies) lobby_entry(page, lobby);
}

void join_section(Browser& page) {
    std::string& code = page.menu.lobby_form.code;
    const std::string& requested = page.menu.join_code;
    form_header(page, "Join");
    if (const auto field = form_field(page, "Code")) {
        text_field(page.context, code, lobby_code_length, row_part(*field, 0.0f, code_field_width));
        // Normalised right after the edit, so that the field shows upper case and the comparisons
        // in lobby_row see the same form that is sent.
        code = lobby_code_of(code);
        const float used = code_field_width + menu_gap;
        lobby_row(page, code, false, row_part(*field, used, field->w - used), {&requested});
    }
    // A listed lobby shows the status under its own entry, so this section takes over only for a
    // code that the list lacks. An empty join_code leaves the status to the Create section.
    const bool listed = std::ranges::count(page.net.lobbies, requested, &LobbyInfo::code) > 0;
    if (!requested.empty() && !listed) status_line(page);
}

void visibility_row(const Browser& page) {
    const std::optional<Box> field = form_field(page, "");
    if (!field) return;
    const UiContext& context = page.context;
    LobbyVisibility& visibility = page.menu.lobby_form.visibility;
    const Box unlisted = row_part(*field, 0.0f, form_cell_width);
    const Box listed = row_part(*field, form_cell_width, form_cell_width);
    hover_hint(context, "Only its code or link\nfinds it.", unlisted);
    hover_hint(context, "Anyone can find it in\nthe Browser.", listed);
    radio(context, "Unlisted", visibility, LobbyVisibility::unlisted, box_corner(unlisted));
    radio(context, "Public", visibility, LobbyVisibility::listed, box_corner(listed));
}

void create_section(const Browser& page) {
    const UiContext& context = page.context;
    LobbyForm& lobby = page.menu.lobby_form;
    form_header(page, "Create");
    if (const auto field =
            form_field(page, "Name", "The lobby's name. Blank\nnames it after its code.")) {
        text_field(context, lobby.name, max_lobby_name_length, *field);
    }
    if (const auto field =
            form_field(page, "Password", "What joining it takes.\nBlank for none.")) {
        text_field(context, lobby.password, max_lobby_password_length, *field, TextEcho::masked);
    }
    visibility_row(page);

    const std::optional<Box> row = form_row(page, large_button_height + menu_gap);
    if (row && button_if(context, !busy(page.net), "Create",
                         {row->x, row->y, row->w, large_button_height})) {
        // An empty join_code marks the last request as a creation, which brings its status to the
        // line below this button instead of to a lobby joined earlier.
        page.menu.join_code.clear();
        lobby_create(page.net, context.profile, lobby.name, lobby.password, lobby.visibility);
    }
    if (page.menu.join_code.empty()) status_line(page);
}

}  // namespace

void lobby_browser(const UiContext& context, const Box& area) {
    Menu& menu = context.menu;
    list_refresh(context);
    // Runs before the form is laid out, so that a new refusal shows its password field in the same
    // frame.
    password_refusal_notice(menu, context.online.net);

    Browser page{
        form_begin(context, menu.browser_scroll, area, play_scroll_bar_room, wide_label_width),
        menu, context.online.net};
    list_section(page);
    join_section(page);
    create_section(page);
    form_header(page, "Settings");
    online_page(page);
    form_end(page);
}

std::string lobby_code_of(std::string_view typed) {
    // Shorter input passes through at its own length; lobby_row keeps Join inactive until the code
    // is complete.
    std::string code(typed.substr(0, lobby_code_length));
    for (char& character : code) character = static_cast<char>(SDL_toupper(character));
    return code;
}

Color lobby_color(int index, Color fallback) {
    // An index beyond the palette wraps round: with 8 colours, 11 gives colour 3. Negative ones
    // are caught first, as % would keep their sign.
    return index < 0 ? fallback : player_color(index % player_color_count);
}
