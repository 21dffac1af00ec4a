// The menu's frame: the panel, the page of the current tab, and the gamepad's buttons and hints.
#include <algorithm>
#include <cmath>

#include "base/canvas.hpp"
#include "input/queries.hpp"
#include "ui/cards/item_card_draw.hpp"
#include "ui/menu/about_page.hpp"
#include "ui/menu/loadout_page.hpp"
#include "ui/menu/menu.hpp"
#include "ui/menu/play_tab.hpp"
#include "ui/menu/profile_page.hpp"
#include "ui/menu/settings_page.hpp"
#include "ui/menu/top_bar.hpp"
#include "ui/widgets/draw.hpp"
#include "ui/widgets/focus.hpp"

namespace {

// Share of black laid over the world, which goes on running behind the menu.
constexpr float backdrop_alpha = 0.6f;
constexpr float pad_hints_y = 295.0f;          // px, under the panel
constexpr float loadout_pad_hints_y = 335.0f;  // px, under the slot bar

/// 1, -1 or 0, by which of two opposite buttons was pressed.
int pad_step(const Input& input, SDL_GamepadButton less, SDL_GamepadButton more) {
    // Both buttons pressed in the same frame give 1 - 1 = 0, so opposite presses cancel out.
    return int{pad_button_pressed(input, keyboard_device, more)} -
           int{pad_button_pressed(input, keyboard_device, less)};
}

// The pages that set up a match. The phase is not tested, so during a match this still goes by the
// page that was chosen in the sandbox.
bool on_rules_page(const Menu& menu) {
    return menu.tab == MenuTab::play &&
           (menu.play_page == PlayPage::single_player || menu.play_page == PlayPage::queue_game);
}

void tab_cycle(const UiContext& context, int step) {
    const std::span<const MenuTab> tabs = menu_tabs(context.world.match.phase);
    // Relies on the current tab being in the phase's list, which `menu_update` sees to by falling
    // back to the weapons tab.
    const std::ptrdiff_t current = std::ranges::find(tabs, context.menu.tab) - tabs.begin();
    // Adding the size keeps the left side of % from going negative. With the four match tabs, a
    // step of -1 from the first gives (0 - 1 + 4) % 4 = 3, the last, and a step of 1 from the last
    // gives (3 + 1 + 4) % 4 = 0.
    context.menu.tab = tabs[(current + step + std::ssize(tabs)) % std::ssize(tabs)];
    select_sound(context);
}

// Goes up one level from a rules page: from the queue page to Multiplayer, from Single Player to
// Main. Anywhere else, the Multiplayer page included, it closes the menu.
void menu_back(const UiContext& context) {
    Menu& menu = context.menu;
    if (on_rules_page(menu)) {
        const bool queueing = menu.play_page == PlayPage::queue_game;
        menu.play_page = queueing ? PlayPage::multiplayer : PlayPage::main;
        select_sound(context);
    } else {
        menu.open = false;
        sound_play(context.sounds, SoundId::swap);
    }
}

void menu_pad_input(const UiContext& context) {
    const Input& input = context.input;
    // While a capture waits for its press, that press must not also switch the tab or close the
    // menu.
    if (input.rebind_action) return;

    const int tab_step =
        pad_step(input, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
    if (tab_step != 0) tab_cycle(context, tab_step);
    if (pad_button_pressed(input, keyboard_device, SDL_GAMEPAD_BUTTON_EAST)) menu_back(context);

    const int level_step = pad_step(input, SDL_GAMEPAD_BUTTON_WEST, SDL_GAMEPAD_BUTTON_NORTH);
    // The shoulder buttons may have changed the tab just above, so this tests the new one. Outside
    // the loadout tabs the two buttons are left to the pages: Y, for one, joins a player on the
    // Single Player page.
    if (level_step != 0 && is_loadout_tab(context.menu.tab)) {
        loadout_slot_level_change(context, level_step);
    }
}

void panel_draw(const UiContext& context) {
    const Color color = context.ui.bright_color;
    const Box& bar = menu_layout.top_bar;
    // The dimming covers the whole canvas and must come first, or it would darken the panel too.
    rect_draw(context.renderer, {}, canvas_size, color_with_alpha(color_black, backdrop_alpha));
    framed_box_draw(context.renderer, menu_layout.panel, color);
    rect_draw(context.renderer, {bar.x, bar.y + bar.h, bar.w, frame_border}, color);
}

void page_draw(const UiContext& context) {
    // Names every `MenuTab` and has no default, so a new tab needs a case here or its page stays
    // blank.
    switch (context.menu.tab) {
        case MenuTab::weapons:
        case MenuTab::trinkets: loadout_page(context); break;
        case MenuTab::play: play_tab(context, menu_layout.content); break;
        case MenuTab::profile: profile_page(context, menu_layout.content); break;
        case MenuTab::settings: settings_page(context, menu_layout.content); break;
        case MenuTab::about: about_page(context, menu_layout.content); break;
    }
}

void pad_hints_draw(const UiContext& context) {
    const float y = is_loadout_tab(context.menu.tab) ? loadout_pad_hints_y : pad_hints_y;
    const std::string_view text = menu_pad_hints(context.menu, context.world.match.phase);
    const Vec2 size = ui_text_size(context, text);
    // Centres the text on a whole pixel. With 101 px to spare, half is 50.5, which rounds to 51.
    const Vec2 position = {std::round((canvas_size.x - size.x) * 0.5f), y};
    rect_draw(context.renderer, position, size, color_black);  // the stage is as bright as the text
    ui_text_draw(context, text, position, context.ui.dim_color);
}

}  // namespace

// The views point at string literals, so they stay valid after the call. The loadout tabs are
// tested first, then the rules pages, and whatever is left gets the general line.
std::string_view menu_pad_hints(const Menu& menu, MatchPhase phase) {
    if (is_loadout_tab(menu.tab)) {
        if (phase == MatchPhase::sandbox) {
            return "A: Equip/Unequip   X/Y: Level   RS: Scroll Info   LB/RB: Tabs";
        }
        return "A: Equip/Unequip   X/Y: Sandbox Level   RS: Scroll Info   B: Close   LB/RB: Tabs";
    }
    // In a match the Play tab shows the match's rules, but B still steps back from the page.
    if (on_rules_page(menu)) return "A: Select   Left/Right: Change   B: Back   Y: Join";
    if (menu.tab == MenuTab::settings)
        return "A: Select   Left/Right: Change   X: Unbind   B: Close";
    return "A: Select   B: Close   LB/RB: Tabs";
}

// Input is handled in the middle of drawing: the pad's buttons are read after the panel is drawn
// and before the page, so a new tab shows its page in the same frame.
void menu_draw(const UiContext& context) {
    if (!context.menu.open) return;
    panel_draw(context);
    interactive_set(context.ui, true, 1.0f);
    focus_navigate(context);
    menu_pad_input(context);
    // `menu_back` may have closed the menu a moment ago. The page is then skipped, so none of its
    // widgets can react in this frame, but `focus_draw` runs on both paths.
    if (!context.menu.open) {
        focus_draw(context);
        return;
    }
    page_draw(context);
    top_bar_draw(context);
    focus_draw(context);
    if (context.ui.pad_navigation) pad_hints_draw(context);
    // Drawn last, so that the hint lies over the page, the top bar and the pad's hints.
    hover_hint_draw(context);
}
