// The menu's pages: rules, settings and profile.
#include "menu_rig.hpp"
#include "ui/menu/form.hpp"

namespace {

using MenuPages = MenuRig;

TEST_F(MenuPages, TheFocusStartsOnTheFirstRuleAndReachesEveryRule) {
    Rules& rules = world.match.rules;
    rules.players = rule_players_range.max;  // a gap between widgets that is taller than the view
    show(MenuTab::play, PlayPage::single_player);
    key_tap(SDL_SCANCODE_UP);
    const FocusList& shown = game.ui.focus.lists[game.ui.focus.current_list];
    ASSERT_GT(shown.count, 0U);
    // The first key press must land on the first entry of the list on show.
    EXPECT_EQ(game.ui.focus.id, shown.entries[0].id) << "the fold header, not Play";
    EXPECT_LT(game.ui.focus.box.y, widget(&menu.play_page).y);

    // Another Up at the top must not strand the focus: from here Down still has to reach a rule,
    // then Play, and Up the player count again.
    key_tap(SDL_SCANCODE_UP);
    EXPECT_TRUE(focus_reach(SDL_SCANCODE_DOWN, &rules.health_multiplier));
    EXPECT_TRUE(focus_reach(SDL_SCANCODE_DOWN, &menu.play_page));
    EXPECT_TRUE(focus_reach(SDL_SCANCODE_UP, &rules.players));
}

TEST_F(MenuPages, BestOfStaysOddAndALobbysRulesAreLeftAlone) {
    lobby_enter(lobby_world({{1, "Ann"}}));
    // Both counts are made even, one in the lobby's rules and one in the player's own, which were
    // set aside on entering. Drawing the page raises the 6 to 7 and leaves the 4 as it is.
    world.match.rules.best_of = 4;
    game.profile.rules_aside.value().best_of = 6;
    show(MenuTab::play, PlayPage::single_player);
    EXPECT_EQ(game.profile.rules_aside->best_of, 7);
    EXPECT_EQ(world.match.rules.best_of, 4);
    EXPECT_TRUE(widgets(&menu.play_page).empty()) << "Play is inactive";
}

TEST_F(MenuPages, EachDefaultButtonResetsOnlyItsOwn) {
    Input& input = game.input;
    // Spoils one binding and one other setting, then puts the focus straight on a button and
    // confirms it. Spoiling both each time shows what the button left alone.
    const auto confirm = [&](const void* identity) {
        input.bindings[0].key_code = SDL_SCANCODE_Z;
        game.profile.tips = false;
        game.ui.focus.id = {identity};
        key_tap(SDL_SCANCODE_RETURN);
    };
    show(MenuTab::settings);
    scroll_to(menu.settings_scroll, &input.bindings_changed);

    confirm(&input.bindings_changed);
    EXPECT_EQ(input.bindings, bindings_default());
    EXPECT_FALSE(game.profile.tips);

    // The other default button goes by the address of the scroll area.
    confirm(&menu.settings_scroll);
    EXPECT_NE(input.bindings, bindings_default());
    EXPECT_TRUE(game.profile.tips);
}

TEST_F(MenuPages, AClickRebindsAndARightClickUnbinds) {
    // A reference, so it follows each change, and its address is also the identity of the widget.
    const InputCode& code = game.input.bindings[index_of(Action::jump)].key_code;
    show(MenuTab::settings);
    scroll_to(menu.settings_scroll, &code);
    click(widget(&code));
    key_tap(SDL_SCANCODE_J);
    EXPECT_EQ(code, SDL_SCANCODE_J);
    click(widget(&code), SDL_BUTTON_RIGHT);
    EXPECT_EQ(code, code_unbound);
}

TEST_F(MenuPages, AnEmptiedNameComesBackEvenOnAnotherTab) {
    show(MenuTab::profile);
    click(widget(&game.profile.name));
    game.profile.name.clear();
    // While the field is being edited an empty name is allowed to stand. Only leaving it brings
    // the default back.
    frame();
    EXPECT_EQ(game.profile.name, "");
    show(MenuTab::about);
    EXPECT_EQ(game.profile.name, default_player_name);
}

TEST_F(MenuPages, TheWindowScaleStepsUpToFourThenFreeAndAStrayScaleGoesToTwo) {
    int& scale = game.profile.window_scale;
    show(MenuTab::settings);
    // Zero is the free scale, so 4 steps to 0 and 0 to 1. Values outside 0 to 4 go to 2 from
    // either side.
    for (const auto& [before, after] : {std::pair{1, 2}, {3, 4}, {4, 0}, {0, 1}, {7, 2}, {-1, 2}}) {
        scale = before;
        click(widget(&scale));
        EXPECT_EQ(scale, after) << "from " << before;
    }
}

TEST_F(MenuPages, TheSettingsTabSavesAsItIsTypedInAndTheBrowserOnceTheHostIsLeft) {
    // One string is edited on two pages, and each page has its own moment to save it.
    std::string& host = game.profile.server_url;
    show(MenuTab::settings);
    scroll_to(menu.settings_scroll, &host);
    click(widget(&host));
    type("x");
    EXPECT_TRUE(text_field_active(game.ui, host));
    EXPECT_FALSE(game.profile.dirty) << "saved while still typing";

    show(MenuTab::play, PlayPage::multiplayer);
    scroll_to(menu.browser_scroll, &host);
    click(widget(&host));
    type("y");
    EXPECT_TRUE(game.profile.dirty) << "the lobby browser saves only once the field is left";
    host.clear();
    // A click in the corner leaves the field, which fills the empty host with the default and then
    // saves, so the profile is no longer dirty.
    click({0.0f, 0.0f});
    EXPECT_EQ(host, default_server_url);
    EXPECT_FALSE(game.profile.dirty);
}

TEST_F(MenuPages, ShorteningEndsWhenOnlyTheDotsAreLeft) {
    const UiContext& context = game.ui_context;
    EXPECT_EQ(text_shorten(context, "Annabel", ui_text_width(context, "Annabel")), "Annabel");
    // Letters go from the end until the rest fits together with the dots: Annabel loses four of
    // its seven.
    EXPECT_EQ(text_shorten(context, "Annabel", ui_text_width(context, "Ann...")), "Ann...");
    // No text fits a negative width, so the shortening has to stop at the dots even though they
    // are too wide.
    EXPECT_EQ(text_shorten(context, "Annabel", -1.0f), "...");
}

}  // namespace
