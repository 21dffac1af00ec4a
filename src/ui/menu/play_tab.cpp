/*
 * Chooses what the Play tab shows and moves between its pages. The pages share `play_page`, which
 * the breadcrumb, the main page's buttons and `menu_back` change, and `multiplayer`, which gives
 * the breadcrumb its middle name. In the sandbox the page is corrected first, then the breadcrumb
 * is drawn and takes its clicks, and then the page below it is drawn. In any other phase the rules
 * and loadouts take the whole area, and `play_page` is left as it was.
 */
#include "ui/menu/play_tab.hpp"

#include "ui/cards/item_card_draw.hpp"
#include "ui/cards/rules_card.hpp"
#include "ui/menu/form.hpp"
#include "ui/menu/lobby_page.hpp"
#include "ui/menu/menu_state.hpp"
#include "ui/menu/rules_page.hpp"
#include "ui/menu/saved_loadouts.hpp"

namespace {

constexpr float breadcrumb_height = 20.0f;   // px between its two rules
constexpr float breadcrumb_text_top = 4.0f;  // px
constexpr float breadcrumb_room = 22.0f;     // px that it takes from the page
constexpr float loadouts_gap = 16.0f;        // px under the rules card

/// A page above the current one, and the ">" after it. Moves `x` past both.
void crumb_link(const UiContext& context, std::string_view name, PlayPage page, float& x,
                float top) {
    const Ui& ui = context.ui;
    const Box box = {x, top, ui_text_width(context, name), breadcrumb_height};
    // The link is drawn and clicked in one pass, and its box is as wide as its text, so the ">"
    // cannot be clicked.
    const bool hovered = mouse_over(context, box);
    if (hovered && context.input.left_click) {
        context.menu.play_page = page;
        select_sound(context);
    }
    const float y = top + breadcrumb_text_top;
    ui_text_draw(context, name, {x, y}, hovered ? ui.bright_color : ui.dim_color);
    x += box.w + menu_gap;
    ui_text_draw(context, ">", {x, y}, ui.dim_color);
    x += ui_text_width(context, ">") + menu_gap;
}

void breadcrumb_draw(const UiContext& context) {
    // A copy, because a click in `crumb_link` changes the menu's page halfway through; the rest of
    // the trail is still drawn for the page it began with.
    const PlayPage page = context.menu.play_page;
    const Box& bar = menu_layout.top_bar;
    const float top = bar.y + bar.h + frame_border;
    float x = menu_layout.content.x;

    std::string_view current = "Main";
    if (page != PlayPage::main) {
        crumb_link(context, current, PlayPage::main, x, top);
        current = context.menu.multiplayer ? "Multiplayer" : "Single Player";
    }
    // The longest trail: Main > Multiplayer > Queue a Game, with the first two as links.
    if (page == PlayPage::queue_game) {
        crumb_link(context, current, PlayPage::multiplayer, x, top);
        current = "Queue a Game";
    }
    const Color color = context.ui.bright_color;
    ui_text_draw(context, current, {x, top + breadcrumb_text_top}, color);
    rect_draw(context.renderer, {bar.x, top + breadcrumb_height, bar.w, frame_border}, color);
}

void main_page(const UiContext& context, const Box& area) {
    Menu& menu = context.menu;
    Box box = {area.x, area.y, area.w, large_button_height};
    // Page and flag are set together, or the breadcrumb would name the wrong one. The new page is
    // drawn from the next frame on, as this frame's choice has been made.
    if (button(context, "Single Player", box)) {
        menu.play_page = PlayPage::single_player;
        menu.multiplayer = false;
    }
    box.y += box.h + menu_gap;
    if (button(context, "Multiplayer", box)) {
        menu.play_page = PlayPage::multiplayer;
        menu.multiplayer = true;
    }
}

void match_page(const UiContext& context, const Box& area) {
    // The card returns its height, which places the loadouts right under it however long the rules
    // are.
    const float card_height = rules_card_draw(context, context.world.match.rules, box_corner(area));
    ItemCard hover;
    loadouts_page(context, hover,
                  {area.x, area.y + card_height + loadouts_gap, area.w, widget_height});
    // An empty name means that nothing is hovered. The tooltip waits until the loadouts are drawn,
    // so that it lies over them.
    if (!hover.name.empty()) item_card_tooltip_draw(context, hover);
}

}  // namespace

void play_tab(const UiContext& context, const Box& area) {
    if (context.world.match.phase != MatchPhase::sandbox) {
        match_page(context, area);
        return;
    }
    // A reference, so that a click on the breadcrumb already counts in the switch below.
    PlayPage& shown = context.menu.play_page;
    // A game can only be queued inside a lobby. This comes before the breadcrumb, so that trail
    // and page agree.
    if (shown == PlayPage::queue_game && context.online.net.state != NetState::in_lobby) {
        shown = PlayPage::multiplayer;  // which says why the lobby is gone
    }
    breadcrumb_draw(context);
    const Box page = {area.x, area.y + breadcrumb_room, area.w, area.h - breadcrumb_room};
    switch (shown) {
        case PlayPage::main: main_page(context, page); break;
        case PlayPage::multiplayer: lobby_page(context, page); break;
        case PlayPage::single_player:
        case PlayPage::queue_game: rules_page(context, page); break;
    }
}
