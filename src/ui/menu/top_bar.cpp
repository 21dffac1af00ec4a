/*
 * Lays out, draws and handles the bar of tabs and action buttons along the top of the menu.
 * `top_bar_layout` works out the boxes from the match phase and the captions. Both the drawing and
 * the tab clicks use it, so a tab is clicked exactly where it is drawn. Tabs are handled by
 * `top_bar_tabs_click`, while the buttons are drawn and acted on in one go by `top_bar_draw`. Most
 * actions raise a request or queue a message instead of doing the work at once.
 */
#include "ui/menu/top_bar.hpp"

#include <cmath>
#include <utility>

#include "input/queries.hpp"
#include "online/members.hpp"
#include "online/services.hpp"
#include "ui/menu/form.hpp"

namespace {

constexpr float caption_padding = 16.0f;  // px, both sides together
constexpr float item_inset = 4.0f;        // px around a button or a tab's highlight
constexpr float separator_inset = 8.0f;   // px above and below
constexpr float large_font_scale = 2.0f;
constexpr float hover_alpha = 0.35f;

constexpr std::string_view confirm_caption = "Are you sure?";

/// By `MenuTab`.
constexpr std::array<std::string_view, 6> tab_captions = {"Weapons", "Trinkets", "Play",
                                                          "Profile", "Settings", "About"};

/// By `TopBarButton`. A button is as wide as its longest caption, so the bar never shifts.
constexpr std::array<std::string_view, 4> longest_captions = {"Ready!", confirm_caption,
                                                              "Stop Spectating", confirm_caption};

// Spectating is tested before the phase, as a spectator gets the same single button in any phase.
// The order in the list is the order on the bar, from left to right.
std::vector<TopBarButton> buttons_shown(const UiContext& context) {
    if (local_spectating(context.online)) return {TopBarButton::stop_spectating};
    switch (context.world.match.phase) {
        case MatchPhase::sandbox: return {TopBarButton::quit};
        case MatchPhase::picks: return {TopBarButton::ready, TopBarButton::forfeit};
        default: return {TopBarButton::forfeit};
    }
}

// The caption's place in the array has to match its value in `MenuTab`, so a new tab needs a
// caption at the same position.
float tab_width(const UiContext& context, MenuTab tab, float scale) {
    return ui_text_width(context, tab_captions[index_of(tab)], {.size = scale}) + caption_padding;
}

// Measured without the tabs' scale, so buttons keep their width when the tabs switch to the large
// font.
float button_width(const UiContext& context, TopBarButton id) {
    return ui_text_width(context, longest_captions[index_of(id)]) + caption_padding;
}

void tab_draw(const UiContext& context, const TopBarItem<MenuTab>& tab, float scale) {
    const Ui& ui = context.ui;
    const bool current = tab.id == context.menu.tab;
    // The current tab is bright already and gets no highlight. With gamepad navigation, the
    // mouse's position is ignored.
    const bool hovered = !current && !ui.pad_navigation && mouse_over(context, tab.box);
    if (hovered) {
        rect_draw(context.renderer, box_inset(tab.box, item_inset),
                  color_scale_alpha(ui.dim_color, hover_alpha));
    }
    ui_text_draw_in(context, tab_captions[index_of(tab.id)], tab.box,
                    current || hovered ? ui.bright_color : ui.dim_color, {.size = scale});
}

void separator_draw(const UiContext& context, const Box& tab) {
    // Centred on the tab's left edge, half of its width on either side.
    const Box line = {tab.x - frame_border * 0.5f, tab.y + separator_inset, frame_border,
                      tab.h - 2.0f * separator_inset};
    rect_draw(context.renderer, line, context.ui.bright_color);
}

/// A button that asks before it acts. True at the second click.
bool confirmed_button(const UiContext& context, std::string_view caption, const Box& box,
                      bool& asking) {
    if (!button(context, asking ? confirm_caption : caption, box, {&asking})) return false;
    // Returns the old value while flipping it. The first click finds false, returns false and
    // starts asking; the second finds true, returns true and stops asking, so the button is ready
    // for its next use.
    return std::exchange(asking, !asking);
}

void ready_button(const UiContext& context, const Box& box) {
    const bool ready = context.world.match.readied[context.seats.local_slot];
    const int device = local_device(context.seats);
    // The button comes first in the condition, so it is drawn even without a device. The test for
    // `no_device` then guards the array index below. The latch is all that is set here; `readied`
    // isn't changed directly.
    if (button_if(context, !ready, ready ? "Ready!" : "Ready", box, {&context.menu.ready_seen}) &&
        device != no_device) {
        context.input.device_slots[device].ready_latch = true;
    }
}

void forfeit_button(const UiContext& context, const Box& box) {
    Menu& menu = context.menu;
    const bool over = context.world.match.phase == MatchPhase::results;
    if (!confirmed_button(context, over ? "Leave" : "Forfeit", box, menu.forfeit_confirm)) return;
    // Without a session, this asks for the return to the sandbox and goes no further. In a session
    // a player's forfeit is queued, while someone who isn't playing just has the menu closed.
    if (!context.online.session.active) {
        menu.sandbox_return_request = true;
        return;
    }
    if (local_playing(context.online)) forfeit_queue(context.online);
    menu.open = false;
}

void stop_spectating_button(const UiContext& context, const Box& box) {
    if (!button(context, "Stop Spectating", box)) return;
    // Leaving the watched match means joining the sandbox's room. It costs the player nothing, so
    // there is no second click.
    room_join(context.online, sandbox_room);
    context.menu.open = false;
}

void quit_button(const UiContext& context, const Box& box) {
    if (confirmed_button(context, "Quit", box, context.menu.quit_confirm))
        context.input.quit = true;
}

void action_button(const UiContext& context, TopBarButton id, const Box& box) {
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a new button missing here.
    switch (id) {
        case TopBarButton::ready: ready_button(context, box); break;
        case TopBarButton::forfeit: forfeit_button(context, box); break;
        case TopBarButton::stop_spectating: stop_spectating_button(context, box); break;
        case TopBarButton::quit: quit_button(context, box); break;
    }
}

}  // namespace

TopBarLayout top_bar_layout(const UiContext& context, const Box& bar) {
    const std::span<const MenuTab> tabs = menu_tabs(context.world.match.phase);
    const std::vector<TopBarButton> buttons = buttons_shown(context);
    const auto total_width = [&](float scale) {
        float width = 0.0f;
        for (const MenuTab tab : tabs) width += tab_width(context, tab, scale);
        for (const TopBarButton id : buttons) width += button_width(context, id);
        return width;
    };

    TopBarLayout layout;
    // The large font is used just when the whole bar fits with it, buttons included. Otherwise the
    // layout's own default stays.
    if (total_width(large_font_scale) <= bar.w) layout.font_scale = large_font_scale;
    // Shared equally: 60 px left over among six items widens each by 10. If even the smaller font
    // is too wide, this is negative and narrows them all instead.
    const float spare =
        (bar.w - total_width(layout.font_scale)) / static_cast<float>(tabs.size() + buttons.size());

    // Only the edges are rounded, so that no error adds up.
    float x = bar.x;
    // Has to be called from left to right, as `x` moves on with each call. Three items of 33.4 px
    // from 0 have edges at 0, 33, 67 and 100, so they are 33, 34 and 33 px wide and touch without
    // gaps.
    const auto box_next = [&](float width) {
        const float left = std::round(x);
        x += width + spare;
        return Box{left, bar.y, std::round(x) - left, bar.h};
    };
    for (const MenuTab tab : tabs) {
        layout.tabs.push_back({tab, box_next(tab_width(context, tab, layout.font_scale))});
    }
    for (const TopBarButton id : buttons) {
        layout.buttons.push_back({id, box_next(button_width(context, id))});
    }
    return layout;
}

void top_bar_tabs_click(const UiContext& context) {
    if (!mouse_pressed(context.input, MouseButton::left)) return;
    // The loop's reference to `tabs` keeps the whole returned layout alive until the loop ends.
    for (const TopBarItem<MenuTab>& tab : top_bar_layout(context, menu_layout.top_bar).tabs) {
        if (tab.id == context.menu.tab || !mouse_over(context, tab.box)) continue;
        context.menu.tab = tab.id;
        select_sound(context);
    }
}

void top_bar_draw(const UiContext& context) {
    const TopBarLayout layout = top_bar_layout(context, menu_layout.top_bar);
    for (const TopBarItem<MenuTab>& tab : layout.tabs) {
        tab_draw(context, tab, layout.font_scale);
        // Compares addresses to find the first tab, which gets no line on its left. This needs
        // `tab` to be a reference; a copy would never match.
        if (&tab != &layout.tabs.front()) separator_draw(context, tab.box);
    }
    for (const TopBarItem<TopBarButton>& item : layout.buttons) {
        action_button(context, item.id, box_inset(item.box, item_inset));
    }
}
