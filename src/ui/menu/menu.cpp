#include "ui/menu/menu.hpp"

#include <algorithm>
#include <utility>

#include "input/queries.hpp"
#include "online/members.hpp"
#include "online/services.hpp"
#include "sim/match/sandbox.hpp"
#include "ui/menu/loadout_input.hpp"
#include "ui/menu/lobby_browser.hpp"
#include "ui/menu/pad_seats.hpp"
#include "ui/menu/top_bar.hpp"
#include "world/fighter/damage.hpp"

namespace {

void menu_open(const UiContext& context) {
    context.menu.open = true;
    loadout_empty_slots_select(context);
}

/// Opens the menu for a lone player who has something to pick, and closes it when that is done.
/// Several players pick on the heads-up display instead.
void picks_follow(const UiContext& context) {
    Menu& menu = context.menu;
    const Match& match = context.world.match;
    const bool in_picks = match.phase == MatchPhase::picks;
    const bool weapons = in_picks && kind_editable(match, ItemKind::weapon);
    const bool trinkets = in_picks && kind_editable(match, ItemKind::trinket);

    const bool picking = weapons || trinkets;
    const bool was_picking = std::exchange(menu.auto_open_latch, picking);
    if (was_picking && !picking) menu.open = false;
    if (picking && !was_picking && local_human_count(context.seats, context.world) == 1) {
        menu.tab = weapons ? MenuTab::weapons : MenuTab::trinkets;
        menu_open(context);
    }

    const bool ready = in_picks && match.readied[context.seats.local_slot];
    if (picking && ready && !menu.ready_seen) menu.open = false;
    menu.ready_seen = ready;
}

/// On the results screen the menu key leaves, except for those who only watch an online match:
/// their way out is in the menu. False when it forfeited an online match, which ends the update.
bool menu_toggle(const UiContext& context) {
    Menu& menu = context.menu;
    const bool online = context.online.session.active;
    const bool at_results = context.world.match.phase == MatchPhase::results;

    if (menu.open) {
        menu.open = false;
        sound_play(context.sounds, SoundId::swap);
    } else if (at_results && !online) {
        menu.leave_request = true;
    } else if (at_results && local_playing(context.online)) {
        forfeit_queue(context.online);
        return false;
    } else {
        menu_open(context);
        sound_play(context.sounds, SoundId::swap);
        if (!online) {
            fighter_charge_reset(local_fighter(context.seats, context.world), context.world);
        }
    }
    return true;
}

/// Once its page is out of sight, a capture would rebind the next press unnoticed.
void hidden_capture_cancel(const UiContext& context) {
    const Menu& menu = context.menu;
    if (!menu.open || menu.tab != MenuTab::settings) context.input.rebind_action.reset();
}

/// A text that must not stay empty gets its default back once the player has left its field.
void blank_restore(const UiContext& context, std::string& text, std::string_view fallback) {
    if (!text.empty() || text_field_active(context.ui, text)) return;
    text = fallback;
    context.profile.dirty = true;
}

}  // namespace

void menu_open_join(Menu& menu, std::string_view code) {
    menu.open = true;
    menu.tab = MenuTab::play;
    menu.play_page = PlayPage::multiplayer;
    menu.multiplayer = true;
    menu.join_code = menu.lobby_form.code = lobby_code_of(code);
}

void menu_update(const UiContext& context) {
    Menu& menu = context.menu;
    const Input& input = context.input;
    const MatchPhase phase = context.world.match.phase;

    if (phase == MatchPhase::sandbox) sandbox_levels_sync(context);
    picks_follow(context);
    menu.leave_request = false;
    if (key_pressed(input, SDL_SCANCODE_ESCAPE) || action_pressed(input, Action::menu)) {
        if (!menu_toggle(context)) return;
    }
    if (!menu.open) menu.forfeit_confirm = menu.quit_confirm = false;
    if (std::ranges::count(menu_tabs(phase), menu.tab) == 0) menu.tab = MenuTab::weapons;
    sandbox_pads_join(context);
    if (!menu.open) return;

    top_bar_tabs_click(context);
    if (is_loadout_tab(menu.tab)) loadout_input_update(context);
}

void menu_frame_end(const UiContext& context) {
    Menu& menu = context.menu;
    if (std::exchange(menu.sandbox_return_request, false)) sandbox_return(context.world);
    if (std::exchange(menu.pads_claim_request, false)) rules_pads_claim(context);
    hidden_capture_cancel(context);
    blank_restore(context, context.profile.name, default_player_name);
    blank_restore(context, context.profile.server_url, default_server_url);
}
