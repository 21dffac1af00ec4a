// The menu's frame: opening and closing, the top bar, the loadout tabs' input, and gamepad seats.
#include "menu_rig.hpp"
#include "profile/loadouts.hpp"
#include "sim/match/sandbox.hpp"
#include "sim/state/hash.hpp"
#include "ui/menu/loadout_page.hpp"
#include "ui/menu/top_bar.hpp"

namespace {

using MenuFlow = MenuRig;
using MenuPads = MenuRig;

/// An online match between members 1 and 2, or 3 and 2 when the player only watches.
World online_match(bool playing) {
    World world = lobby_world({{playing ? 1 : 3, "Ann"}, {2, "Bob"}});
    // Setup comes first because it starts a match with its own phase, and the lines below then
    // move that match to its results, with nobody picking.
    match_setup(world);
    world.match.phase = MatchPhase::results;
    world.match.winner = 1;
    world.match.pick_now = {};
    return world;
}

TEST_F(MenuFlow, OpensForALonePickerAndClosesWhenTheyAreReady) {
    show(MenuTab::play, PlayPage::single_player);
    click(widget(&menu.play_page));
    // The click starts the match, and one more frame lets the menu react to the picks.
    frame();
    ASSERT_EQ(world.match.phase, MatchPhase::picks);
    EXPECT_TRUE(menu.open);
    EXPECT_EQ(menu.tab, MenuTab::weapons);

    const Vec2 bow = box_centre(*loadout_grid_cell(menu, ItemKind::weapon, weapon_bow));
    // The first click on a cell only selects the item and the second equips it, hence the empty
    // slot in between.
    click(bow);
    EXPECT_EQ(world.fighters[0].weapon_ids[0], no_item);
    click(bow);
    EXPECT_EQ(world.fighters[0].weapon_ids[0], weapon_bow);
    // The number key empties the first weapon slot again.
    key_tap(SDL_SCANCODE_1);
    EXPECT_EQ(world.fighters[0].weapon_ids[0], no_item);

    click(widget(&menu.ready_seen));
    frame();
    EXPECT_TRUE(world.match.readied[0]);
    EXPECT_FALSE(menu.open);
}

TEST_F(MenuFlow, ABindingCaptureEndsWhenThePicksCloseTheMenu) {
    match_setup(world);
    frame();
    show(MenuTab::settings);
    // The reference shows the binding as it is now, while the copy below keeps what it was before
    // the capture.
    const InputCode& jump = game.input.bindings[index_of(Action::jump)].key_code;
    const InputCode before = jump;
    scroll_to(menu.settings_scroll, &jump);
    click(widget(&jump));
    frame();
    ASSERT_EQ(game.input.rebind_action, Action::jump);

    // Ending the picks closes the menu while it still waits for a key. The key pressed afterwards
    // must not become the binding.
    world.match.phase = MatchPhase::fight;
    frame();
    ASSERT_FALSE(menu.open);
    key_tap(SDL_SCANCODE_D);
    EXPECT_EQ(jump, before);
}

TEST_F(MenuFlow, TabsAndButtonsFillTheTopBar) {
    for (const MatchPhase phase : {MatchPhase::sandbox, MatchPhase::picks, MatchPhase::fight}) {
        world.match.phase = phase;
        const Box& bar = menu_layout.top_bar;
        const TopBarLayout layout = top_bar_layout(game.ui_context, bar);
        float x = bar.x;
        // std::exchange gives the edge where this tab should begin and moves x to its far side.
        // Tabs 60 and 50 wide on a bar from 10 must begin at 10 and 70, leaving x at 120.
        for (const auto& tab : layout.tabs) EXPECT_EQ(tab.box.x, std::exchange(x, x + tab.box.w));
        // The buttons' widths are only added up, so their positions are not checked, just that the
        // bar is filled without a gap or an excess.
        for (const auto& button : layout.buttons) x += button.box.w;
        EXPECT_EQ(x, bar.x + bar.w);
    }
}

TEST_F(MenuFlow, ForfeitAsksFirstAndLevelsEditedInTheMatchReachTheSandbox) {
    frame();
    match_setup(world);
    world.match.phase = MatchPhase::fight;
    show(MenuTab::trinkets);
    // The level change works on the selected item, so the selection is made first.
    menu.grid_selection[index_of(ItemKind::trinket)] = trinket_wings;
    loadout_slot_level_change(game.ui_context, 2);

    // The first click only asks. The two key taps then close the menu and open it again.
    click(widget(&menu.forfeit_confirm));
    key_tap(SDL_SCANCODE_TAB);
    key_tap(SDL_SCANCODE_TAB);
    click(widget(&menu.forfeit_confirm));
    EXPECT_EQ(world.match.phase, MatchPhase::fight) << "closing the menu forgets the question";
    // The question was asked anew by the click before, so this one confirms it.
    click(widget(&menu.forfeit_confirm));
    EXPECT_EQ(world.match.phase, MatchPhase::sandbox);

    // The levels are carried over once the sandbox runs again, after which the dirty flag must be
    // cleared.
    frame(2);
    EXPECT_EQ(world.fighters[0].trinket_levels[trinket_wings], 2);
    EXPECT_FALSE(menu.levels_dirty);
}

TEST_F(MenuFlow, OnlineItNeverEditsTheWorld) {
    World match = online_match(true);
    match.match.forfeited[0] = true;
    lobby_enter(match);
    ASSERT_TRUE(game.session.started);

    // A charge is running, so a menu that dropped it on opening would show in the hash.
    world.fighters[0].charge = 0.5f;
    const std::uint32_t before = state_hash(world);
    game.input.keys_now[SDL_SCANCODE_ESCAPE] = true;
    // The update is called on its own because a frame could also run ticks, and those change the
    // world by themselves.
    menu_update(game.ui_context);
    EXPECT_TRUE(menu.open);
    EXPECT_EQ(state_hash(world), before);

    frame();
    click(widget(&menu.forfeit_confirm));
    click(widget(&menu.forfeit_confirm));
    // Even a confirmed click leaves the phase alone: online the menu may not move the world back
    // to the sandbox itself.
    EXPECT_EQ(world.match.phase, MatchPhase::results);
}

TEST_F(MenuFlow, OnlineNoWidgetOfAnyPageEditsTheWorld) {
    lobby_enter(lobby_world({{1, "Ann"}, {2, "Bob"}}));
    const Bytes before = state_write(world);
    // Sets the click and the held button together, as a real press would.
    const auto mouse_set = [&](bool pressed) {
        game.input.left_click = game.input.mouse_latched[index_of(MouseButton::left)] = pressed;
    };
    // Runs the menu's update, drawing and end of frame without any tick, so a change in the world
    // can only come from the menu. The vertices are dropped because they would pile up over the
    // many passes.
    const auto page_draw = [&](MenuTab tab) {
        menu.open = game.profile.rules_open = true;
        menu.tab = tab;
        menu.play_page = PlayPage::single_player;
        menu_update(game.ui_context);
        menu_draw(game.ui_context);
        menu_frame_end(game.ui_context);
        game.renderer.vertices.clear();
    };
    for (const MenuTab tab : menu_tabs(MatchPhase::sandbox)) {
        // Five offsets, from 0 to 560, bring the widgets further down a long page into view.
        for (float offset = 0.0f; offset < 600.0f; offset += 140.0f) {
            menu.rules_scroll.offset = menu.profile_scroll.offset = offset;
            page_draw(tab);
            // A copy, because each page drawn inside the loop builds the focus lists again.
            const FocusList shown = game.ui.focus.lists[game.ui.focus.current_list];
            for (const FocusEntry& entry : std::span(shown.entries).first(shown.count)) {
                // The right end is a spinner's plus button.
                game.input.mouse_canvas = {entry.box.x + entry.box.w - 2.0f, entry.box.y + 2.0f};
                mouse_set(true);
                page_draw(tab);
            }
            // The button is released before the next offset, so that its first drawing is not a
            // click.
            mouse_set(false);
        }
        EXPECT_TRUE(state_write(world) == before) << "tab " << index_of(tab);
    }
    // Proves that clicks did reach widgets and came out as commands. Without it the test would
    // also pass if none had landed.
    EXPECT_GT(game.input.device_slots[keyboard_device].command_count, 0);
}

TEST_F(MenuFlow, ASpectatorHasNoFighterToLoadALoadoutOnto) {
    World match = online_match(false);
    // Both fighters are picking, so only the missing fighter of the player's own can hold the
    // loadout back.
    match.match.phase = MatchPhase::picks;
    match.match.pick_now = {true, true};
    lobby_enter(match);
    loadout_store(game.profile, world.fighters[0], 0);
    show(MenuTab::play);
    const Vec2 chooser = widget(&game.profile.loadout_shown);
    // The click goes by position, at the right end of the chooser's row, since looking up a widget
    // that is not there would throw.
    click({menu_layout.content.x + menu_layout.content.w - menu_gap, chooser.y});
    EXPECT_FALSE(game.profile.pending_loadout);
}

TEST_F(MenuFlow, AtTheResultsTheMenuKeyOpensItForASpectator) {
    lobby_enter(online_match(false));
    // The same key that ends an offline match at its results must open the menu here, where the
    // first button lets the spectator stop watching.
    key_tap(SDL_SCANCODE_TAB);
    EXPECT_TRUE(menu.open);
    EXPECT_EQ(top_bar_layout(game.ui_context, menu_layout.top_bar).buttons.at(0).id,
              TopBarButton::stop_spectating);
}

TEST_F(MenuFlow, AtTheResultsTheMenuKeyLeavesAnOfflineMatch) {
    match_setup(world);
    world.match.phase = MatchPhase::results;
    // Offline the key goes straight back to the sandbox and the menu stays closed.
    key_tap(SDL_SCANCODE_TAB);
    EXPECT_FALSE(menu.open);
    EXPECT_EQ(world.match.phase, MatchPhase::sandbox);
}

TEST_F(MenuPads, BStepsBackFromTheRulesPagesAlsoDuringAMatchAndClosesTheMenuElsewhere) {
    const VirtualPad pad = pad_plug();
    // Each row gives where the menu is when B is pressed, the play page expected afterwards, and
    // whether the menu is still open.
    const struct {
        MatchPhase phase;
        MenuTab tab;
        PlayPage page, back_to;
        bool stays_open;
    } cases[] = {
        {MatchPhase::sandbox, MenuTab::play, PlayPage::single_player, PlayPage::main, true},
        {MatchPhase::sandbox, MenuTab::play, PlayPage::main, PlayPage::main, false},
        {MatchPhase::sandbox, MenuTab::settings, PlayPage::single_player, PlayPage::single_player,
         false},
        {MatchPhase::fight, MenuTab::play, PlayPage::single_player, PlayPage::main, true},
        {MatchPhase::fight, MenuTab::play, PlayPage::queue_game, PlayPage::multiplayer, true},
        {MatchPhase::fight, MenuTab::play, PlayPage::main, PlayPage::main, false},
        {MatchPhase::fight, MenuTab::weapons, PlayPage::single_player, PlayPage::single_player,
         false},
    };
    // Offline, a sandbox leaves Queue a Game for the lobby browser at once: a match keeps the page.
    for (const auto& row : cases) {
        // The sandbox rows come first, so a match is set up once, at the first fight row, and then
        // kept for the rest.
        if (row.phase != world.match.phase) match_setup(world);
        world.match.phase = row.phase;
        show(row.tab, row.page);
        pad_tap(pad, SDL_GAMEPAD_BUTTON_EAST);
        const std::string name = std::to_string(index_of(row.phase)) + " " +
                                 std::to_string(index_of(row.tab)) + " " +
                                 std::to_string(index_of(row.page));
        EXPECT_EQ(menu.open, row.stays_open) << name;
        EXPECT_EQ(menu.play_page, row.back_to) << name;
    }
}

TEST_F(MenuFlow, TheGamepadHintsFollowTheTabAndThePlayPage) {
    // These hints belong to the rules pages in any phase tried here. The play page counts only on
    // the play tab: the about tab with the same page gets the closing hints.
    constexpr std::string_view back = "A: Select   Left/Right: Change   B: Back   Y: Join";
    constexpr std::string_view close = "A: Select   B: Close   LB/RB: Tabs";
    const struct {
        MenuTab tab;
        PlayPage page;
        MatchPhase phase;
        std::string_view hints;
    } cases[] = {
        {MenuTab::play, PlayPage::single_player, MatchPhase::sandbox, back},
        {MenuTab::play, PlayPage::single_player, MatchPhase::fight, back},
        {MenuTab::play, PlayPage::queue_game, MatchPhase::results, back},
        {MenuTab::play, PlayPage::main, MatchPhase::fight, close},
        {MenuTab::play, PlayPage::multiplayer, MatchPhase::sandbox, close},
        {MenuTab::about, PlayPage::single_player, MatchPhase::sandbox, close},
        {MenuTab::settings, PlayPage::single_player, MatchPhase::fight,
         "A: Select   Left/Right: Change   X: Unbind   B: Close"},
        {MenuTab::trinkets, PlayPage::main, MatchPhase::picks,
         "A: Equip/Unequip   X/Y: Sandbox Level   RS: Scroll Info   B: Close   LB/RB: Tabs"},
    };
    for (const auto& row : cases) {
        // The hints depend on the menu and the phase passed in, so no frame is needed between
        // rows.
        menu.tab = row.tab;
        menu.play_page = row.page;
        EXPECT_EQ(menu_pad_hints(menu, row.phase), row.hints)
            << index_of(row.tab) << " " << index_of(row.page) << " " << index_of(row.phase);
    }
}

TEST_F(MenuPads, BackJoinsAndLeavesTheSandbox) {
    const VirtualPad first = pad_plug();
    const VirtualPad second = pad_plug();
    pad_tap(first, SDL_GAMEPAD_BUTTON_BACK);
    pad_tap(second, SDL_GAMEPAD_BUTTON_BACK);
    // The keyboard's fighter and one for each gamepad.
    EXPECT_EQ(world.count, 3);

    pad_tap(first, SDL_GAMEPAD_BUTTON_BACK);
    EXPECT_EQ(world.count, 2);
    // The second gamepad moves down into the seat that the first one left, so the seats in use
    // stay without a hole.
    EXPECT_EQ(game.seats.devices[1], 2);
    EXPECT_EQ(game.seats.devices[2], no_device);
    EXPECT_FALSE(game.input.device_slots[1].claimed);
}

TEST_F(MenuPads, OneClaimedOnTheRulesPagePlaysAndIsFreedAfterTheMatch) {
    const VirtualPad first = pad_plug();
    const VirtualPad second = pad_plug();
    show(MenuTab::play, PlayPage::single_player);
    pad_tap(first, SDL_GAMEPAD_BUTTON_NORTH);
    pad_tap(second, SDL_GAMEPAD_BUTTON_NORTH);
    // The keyboard and the first gamepad already fill both places.
    EXPECT_FALSE(game.input.device_slots[2].claimed) << "the match is for two";

    match_setup(world);
    EXPECT_EQ(local_human_count(game.seats, world), 2);

    sandbox_return(world);
    frame();
    // Back in the sandbox the seats are as in a new game and the gamepad is free to join again.
    EXPECT_EQ(game.seats.devices, Seats{}.devices);
    EXPECT_FALSE(game.input.device_slots[1].claimed);
}

TEST_F(MenuPads, TheRulesPageReleasesByBackAndByALowerCount) {
    const VirtualPad first = pad_plug();
    const VirtualPad second = pad_plug();
    world.match.rules.players = 3;
    show(MenuTab::play, PlayPage::single_player);
    pad_tap(first, SDL_GAMEPAD_BUTTON_NORTH);
    pad_tap(second, SDL_GAMEPAD_BUTTON_NORTH);
    ASSERT_EQ(world.count, 3);

    // Lowering the count from 3 to 2 must let go of the gamepad that joined last.
    world.match.rules.players = 2;
    frame();
    EXPECT_FALSE(game.input.device_slots[2].claimed);
    // The press falls in a frame without a tick, and it must still release the gamepad, exactly
    // once.
    pad_tap(first, SDL_GAMEPAD_BUTTON_BACK, 0);
    EXPECT_EQ(world.count, 1);
    EXPECT_EQ(game.seats.devices, Seats{}.devices);
}

TEST_F(MenuPads, NoneJoinsInALobby) {
    const VirtualPad pad = pad_plug();
    lobby_enter(lobby_world({{1, "Ann"}}));
    // Back is the way to join in the sandbox and the north button on the rules page. In a lobby
    // neither may add a fighter or claim the gamepad.
    pad_tap(pad, SDL_GAMEPAD_BUTTON_BACK);
    show(MenuTab::play, PlayPage::single_player);
    pad_tap(pad, SDL_GAMEPAD_BUTTON_NORTH);
    EXPECT_EQ(world.count, 1);
    EXPECT_FALSE(game.input.device_slots[1].claimed);
}

}  // namespace
