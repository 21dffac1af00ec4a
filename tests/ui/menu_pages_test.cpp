// The menu's pages: rules, settings, profile and lobbies.
#include "menu_rig.hpp"
#include "ui/menu/form.hpp"
#include "ui/menu/invite_link.hpp"

namespace {

class MenuPages : public MenuRig {
protected:
    /// Presses an arrow key until the widget has the focus.
    bool focus_reach(SDL_Scancode arrow, const void* identity) {
        for (int press = 0; press < 50 && game.ui.focus.id.address != identity; ++press) {
            key_tap(arrow);
            while (game.ui.focus.retry_dirs != 0) frame();
        }
        return game.ui.focus.id.address == identity;
    }

    JoinRequest last_join() {
        return std::get<JoinRequest>(LobbyParser().request_read(link->requests.back()).value());
    }
};

TEST_F(MenuPages, TheFocusStartsOnPlayAndReachesEveryRule) {
    Rules& rules = world.match.rules;
    rules.players = rule_players_range.max;  // a gap between widgets that is taller than the view
    show(MenuTab::play, PlayPage::single_player);
    key_tap(SDL_SCANCODE_UP);
    EXPECT_EQ(game.ui.focus.id.address, &menu.play_page);

    key_tap(SDL_SCANCODE_UP);
    EXPECT_TRUE(focus_reach(SDL_SCANCODE_DOWN, &rules.health_multiplier));
    EXPECT_TRUE(focus_reach(SDL_SCANCODE_UP, &rules.players));
}

TEST_F(MenuPages, BestOfStaysOddAndALobbysRulesAreLeftAlone) {
    lobby_enter(lobby_world({{1, "Ann"}}));
    world.match.rules.best_of = 4;
    game.profile.rules_aside.value().best_of = 6;
    show(MenuTab::play, PlayPage::single_player);
    EXPECT_EQ(game.profile.rules_aside->best_of, 7);
    EXPECT_EQ(world.match.rules.best_of, 4);
    EXPECT_TRUE(widgets(&menu.play_page).empty()) << "Play is inactive";
}

TEST_F(MenuPages, EachDefaultButtonResetsOnlyItsOwn) {
    Input& input = game.input;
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

    confirm(&menu.settings_scroll);
    EXPECT_NE(input.bindings, bindings_default());
    EXPECT_TRUE(game.profile.tips);
}

TEST_F(MenuPages, AClickRebindsAndARightClickUnbinds) {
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
    frame();
    EXPECT_EQ(game.profile.name, "");
    show(MenuTab::about);
    EXPECT_EQ(game.profile.name, default_player_name);
}

TEST_F(MenuPages, APasswordGoesOnlyToTheLobbyItWasTypedFor) {
    const void* const rows = &game.net.lobbies;
    menu_open_join(menu, "aaaab");
    EXPECT_EQ(menu.lobby_form.code, "AAAA");
    game.net.status_text = password_needed_message;
    game.net.lobbies = {{.code = "BBBB", .locked = true}};
    frame();
    EXPECT_EQ(menu.password_code, "AAAA");
    click(widget(&menu.join_password));
    type("first");

    click(widget(rows));
    EXPECT_EQ(menu.password_code, "BBBB") << "the refusal still shows, but has had its effect";
    click(widget(&menu.join_password));
    type("second");
    click(widget(rows));
    EXPECT_EQ(last_join().code, "BBBB");
    EXPECT_EQ(last_join().password, "second");
}

TEST_F(MenuPages, ALobbyThatIsListedAndTypedHasOnePasswordField) {
    menu_open_join(menu, "AAAA");
    game.net.status_text = password_needed_message;
    game.net.lobbies = {{.code = "AAAA", .locked = true}};
    frame();
    click(widget(&menu.join_password));
    type("abc");
    EXPECT_EQ(menu.join_password, "abc");
}

TEST_F(MenuPages, PasswordsOfOneLengthLookAlike) {
    show(MenuTab::play, PlayPage::multiplayer);
    const auto field_pixels = [&](const char* password) {
        menu.lobby_form.password = password;
        const Picture picture = screenshot();
        const auto y = static_cast<std::ptrdiff_t>(widget(&menu.lobby_form.password).y);
        const auto row = picture.pixels.begin() + y * picture.width;
        const Box field = widgets(&menu.lobby_form.password).at(0);
        return std::vector(row + float_to_int(field.x), row + float_to_int(field.x + field.w));
    };
    EXPECT_EQ(field_pixels("secret"), field_pixels("WMWMWM"));
}

TEST_F(MenuPages, CopyLinkInvitesToTheServerInUse) {
    link->socket_up = false;
    game.profile.server_url = "wss://first.example/kerfuffle/ws";
    lobby_join(game.net, game.profile, "ABCD", "pw");
    game.profile.server_url = "wss://second.example/kerfuffle/ws";
    lobby_enter(lobby_world({{1, "Ann"}}));
    show(MenuTab::play, PlayPage::multiplayer);
    click(widget(&menu.copy_feedback, index_of(CopyButton::link)));

    char* const copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "https://first.example/kerfuffle/?lobby=ABCD&pass=pw");
    SDL_free(copied);
}

TEST_F(MenuPages, TheFocusReachesAGameBelowThePlayers) {
    const std::vector<MemberEntry> members = {{1, "Ann"}, {2, "Bob"}, {3, "Cy"}};
    lobby_enter(lobby_world(members), members);
    game.session.rooms = {{}, {.room_id = 4}};
    show(MenuTab::play, PlayPage::multiplayer);
    EXPECT_TRUE(focus_reach(SDL_SCANCODE_DOWN, &game.session.rooms));
}

TEST_F(MenuPages, LosingTheLobbyLeavesItsRulesPage) {
    lobby_enter(lobby_world({{1, "Ann"}}));
    show(MenuTab::play, PlayPage::queue_game);
    EXPECT_EQ(menu.play_page, PlayPage::queue_game);
    receive(KickedReply{});
    EXPECT_EQ(menu.play_page, PlayPage::multiplayer);
}

TEST_F(MenuPages, ShorteningEndsWhenOnlyTheDotsAreLeft) {
    const UiContext& context = game.ui_context;
    EXPECT_EQ(text_shorten(context, "Annabel", ui_text_width(context, "Annabel")), "Annabel");
    EXPECT_EQ(text_shorten(context, "Annabel", ui_text_width(context, "Ann...")), "Ann...");
    EXPECT_EQ(text_shorten(context, "Annabel", -1.0f), "...");
}

TEST(InviteLink, KeepsThePortDropsALoginAndEncodesThePassword) {
    EXPECT_EQ(invite_link("ws://me:pw@host:8443/ws", "ABCD", ""),
              "https://host:8443/kerfuffle/?lobby=ABCD");
    EXPECT_EQ(invite_link("wss://host", "ABCD", "a1 -&\xE9"),
              "https://host/kerfuffle/?lobby=ABCD&pass=a1%20%2D%26%E9");
}

}  // namespace
