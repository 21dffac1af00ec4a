// The lobby browser and the lobby's own page, and what they make of a server that sends nonsense.
#include <chrono>
#include <climits>

#include "menu_rig.hpp"
#include "ui/menu/form.hpp"
#include "ui/menu/invite_link.hpp"
#include "ui/menu/lobby_page.hpp"

namespace {

// Parts of the lobby's page that hold no moving figure.
constexpr Box title_line = {108.0f, 84.0f, 424.0f, 20.0f};
// The row just below the title, where the note about a failed load is looked for.
constexpr Box code_line = {108.0f, 106.0f, 424.0f, 16.0f};
constexpr Box lists = {108.0f, 190.0f, 380.0f, 94.0f};

class LobbyPages : public MenuRig {
protected:
    // Takes a new screenshot on each call and copies the box out of it row by row. Tests change
    // state and call this without a frame in between, so they count on the screenshot drawing that
    // state anew.
    std::vector<std::uint32_t> pixels(const Box& box) {
        const Picture picture = screenshot();
        std::vector<std::uint32_t> part;
        for (int y = float_to_int(box.y); y < float_to_int(box.y + box.h); ++y) {
            for (int x = float_to_int(box.x); x < float_to_int(box.x + box.w); ++x) {
                part.push_back(picture.at(x, y));
            }
        }
        return part;
    }

    /// The page of a lobby whose game has not loaded.
    void welcome(const std::string& code, const std::string& name) {
        // Only the welcome is sent and no state packet follows it, which is what sets this apart
        // from lobby_enter: the session never gets a world.
        receive(WelcomeReply{.id = 1, .host = 1, .code = code, .name = name});
        show(MenuTab::play, PlayPage::multiplayer);
    }

    static std::string clipboard() {
        // SDL hands the text over to the caller, so it has to go back through SDL_free. The string
        // is copied out before the pointer is released.
        const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
        return text.get();
    }

    // Reads the newest request that the scripted link recorded. There must be one already, and
    // std::get throws if it is anything but a join.
    JoinRequest last_join() {
        return std::get<JoinRequest>(LobbyParser().request_read(link->requests.back()).value());
    }
};

/// While it lives SDL gets no memory, which is the one way to make its clipboard fail.
class SdlOutOfMemory {
    SDL_malloc_func malloc_ = nullptr;
    SDL_calloc_func calloc_ = nullptr;
    SDL_realloc_func realloc_ = nullptr;
    SDL_free_func free_ = nullptr;

public:
    SdlOutOfMemory() {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        // Only malloc is replaced. The other three stay as they were, so blocks that SDL allocated
        // earlier can still be resized and freed while this object lives.
        SDL_SetMemoryFunctions([](std::size_t) -> void* { return nullptr; }, calloc_, realloc_,
                               free_);
    }
    // Puts back the functions read in the constructor, also when a failed assertion leaves the
    // scope early.
    ~SdlOutOfMemory() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
};

TEST_F(LobbyPages, APasswordGoesOnlyToTheLobbyItWasTypedFor) {
    // The rows are found by the address of the list itself, which stays the same when new lobbies
    // are assigned to it.
    const void* const rows = &game.net.lobbies;
    // Five small letters go in and the form keeps four capitals.
    menu_open_join(menu, "aaaab");
    EXPECT_EQ(menu.lobby_form.code, "AAAA");
    game.net.status_text = password_needed_message;
    game.net.lobbies = {{.code = "BBBB", .locked = true}};
    frame();
    EXPECT_EQ(menu.password_code, "AAAA");
    click(widget(&menu.join_password));
    type("first");

    // The row is locked, so this first click only points the password field at BBBB. The click
    // after the typing sends the join.
    click(widget(rows));
    EXPECT_EQ(menu.password_code, "BBBB") << "the refusal still shows, but has had its effect";
    click(widget(&menu.join_password));
    type("second");
    click(widget(rows));
    EXPECT_EQ(last_join().code, "BBBB");
    // Had the text typed for AAAA been kept, it would stand in front of this one.
    EXPECT_EQ(last_join().password, "second");
}

// The code stands both in the join form and in the list, and both places could offer a field for
// the same string. The exact text shows that each letter was taken once.
TEST_F(LobbyPages, ALobbyThatIsListedAndTypedHasOnePasswordField) {
    menu_open_join(menu, "AAAA");
    game.net.status_text = password_needed_message;
    game.net.lobbies = {{.code = "AAAA", .locked = true}};
    frame();
    click(widget(&menu.join_password));
    type("abc");
    EXPECT_EQ(menu.join_password, "abc");
}

TEST_F(LobbyPages, PasswordsOfOneLengthLookAlike) {
    show(MenuTab::play, PlayPage::multiplayer);
    const auto field_pixels = [&](const char* password) {
        menu.lobby_form.password = password;
        return pixels(widgets(&menu.lobby_form.password).at(0));
    };
    // Both have six letters but of very different widths, so a field that drew the real glyphs, or
    // spaced its marks by them, would differ.
    EXPECT_EQ(field_pixels("secret"), field_pixels("WMWMWM"));
}

TEST_F(LobbyPages, AStatusTakesOneRowHoweverLongItIs) {
    game.net.status_text = "Lost the connection";
    show(MenuTab::play, PlayPage::multiplayer);
    // The address field lies below the status, so a status that wrapped onto a second row would
    // push it down. The scroll offset is left alone between the two measurements.
    scroll_to(menu.browser_scroll, &game.profile.server_url);
    const Vec2 below_a_short_one = widget(&game.profile.server_url);
    game.net.status_text = std::string(200, 'w');
    frame();
    EXPECT_EQ(widget(&game.profile.server_url), below_a_short_one);
}

TEST_F(LobbyPages, AStatusTooLongForItsRowStopsBeforeTheScrollBar) {
    const Box content = menu_layout.content;
    const float row_end = content.x + content.w - play_scroll_bar_room;
    const float panel_end = menu_layout.panel.x + menu_layout.panel.w;
    // From the outline of the row's last letter to the panel's edge: the scroll bar and the frame.
    const Box beyond_the_row = {row_end + 1.0f, content.y, panel_end - row_end - 1.0f, content.h};
    // Returns the whole content and the strip to the right of the row, both with this status on
    // the page.
    const auto drawn = [&](const std::string& status) {
        game.net.status_text = status;
        show(MenuTab::play, PlayPage::multiplayer);
        return std::pair(pixels(content), pixels(beyond_the_row));
    };
    const auto [short_page, short_edge] = drawn("Couldn't reach the server (No answer in time)");
    for (const std::string& status : {
             std::string("Couldn't reach the server (Peer failed to perform TLS handshake: The TLS "
                         "connection was non-properly terminated.)"),
             std::string(200, 'w'),
         }) {
        const auto [page, edge] = drawn(status);
        // Without this check the next one would also pass if the status were not drawn at all.
        EXPECT_NE(page, short_page);
        EXPECT_EQ(edge, short_edge) << status;
    }
}

TEST_F(LobbyPages, TextsAsLongAsAWholeReplyCostAFrameNoMoreThanShortOnes) {
    const std::string flood(std::size_t{1} << 20, 'w');
    show(MenuTab::play, PlayPage::multiplayer);
    // The renderer's counter only grows here, so the difference across one frame is that frame's
    // number of flushes.
    const auto draw_calls = [&] {
        const int before = game.renderer.flush_count;
        frame();
        return game.renderer.flush_count - before;
    };
    const int usual = draw_calls();
    game.net.status_text = flood;
    game.net.list_error = flood;
    game.net.lobbies = {{.code = flood}};
    EXPECT_EQ(draw_calls(), usual) << "every glyph of them was drawn";

    // A frame that falls before the next tick draws the members as the welcome listed them.
    const std::string long_name(std::size_t{1} << 16, 'w');
    // The event is queued by hand because receive would run a frame with a tick in it, and this
    // test needs the frame before that tick.
    link->events.emplace_back(SocketText{lobby_reply_write(WelcomeReply{
        .id = 1, .host = 1, .code = "ABCD", .members = {{1, "Ann"}, {2, long_name}}})});
    const auto start = std::chrono::steady_clock::now();
    // No tick runs, so the lobby is entered while the session is still inactive, as the two
    // assertions check before the time counts.
    frame(0);
    ASSERT_EQ(game.net.state, NetState::in_lobby);
    ASSERT_FALSE(game.session.active);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(LobbyPages, CopyLinkInvitesToTheServerInUse) {
    // The rig starts with the socket up. Here it is down when the join is made, and the profile
    // holds the first address at that moment.
    link->socket_up = false;
    game.profile.server_url = "wss://first.example/kerfuffle/ws";
    lobby_join(game.net, game.profile, "ABCD", "pw");
    // Changing the address after the join must not change the invitation, which has to lead to the
    // server the lobby is on.
    game.profile.server_url = "wss://second.example/kerfuffle/ws";
    lobby_enter(lobby_world({{1, "Ann"}}));
    show(MenuTab::play, PlayPage::multiplayer);
    click(widget(&menu.copy_feedback, index_of(CopyButton::link)));
    EXPECT_EQ(clipboard(), "https://first.example/kerfuffle/?lobby=ABCD&pass=pw");
}

TEST_F(LobbyPages, TheFocusReachesAGameBelowThePlayers) {
    const std::vector<MemberEntry> members = {{1, "Ann"}, {2, "Bob"}, {3, "Cy"}};
    lobby_enter(lobby_world(members), members);
    // The first room is left at its defaults, and the second is the game that the focus has to
    // reach past three players.
    game.session.rooms = {{}, {.room_id = 4}};
    show(MenuTab::play, PlayPage::multiplayer);
    EXPECT_TRUE(focus_reach(SDL_SCANCODE_DOWN, &game.session.rooms));
}

TEST_F(LobbyPages, LosingTheLobbyLeavesItsRulesPage) {
    lobby_enter(lobby_world({{1, "Ann"}}));
    show(MenuTab::play, PlayPage::queue_game);
    EXPECT_EQ(menu.play_page, PlayPage::queue_game);
    // The kick is handled within the frame that receive runs, and that same frame must already
    // leave a page that needs a lobby.
    receive(KickedReply{});
    EXPECT_EQ(menu.play_page, PlayPage::multiplayer);
}

TEST_F(LobbyPages, CopiedShowsOnlyAfterACopyThatWorked) {
    welcome("ABCD", "Den");
    // The pointer rests on the button before the first picture, so its hover look is in all of
    // them and only the feedback can make a difference.
    point(widget(&menu.copy_feedback));
    const Box button = widgets(&menu.copy_feedback).at(0);
    const auto at_rest = pixels(button);
    {
        const SdlOutOfMemory failing;
        game.input.left_click = true;
        // The page is called directly instead of through a frame, so nothing but the page has to
        // run while SDL has no memory.
        lobby_page(game.ui_context, {title_line.x, title_line.y, title_line.w, 200.0f});
    }
    EXPECT_EQ(pixels(button), at_rest);

    click(box_centre(button));
    EXPECT_NE(pixels(button), at_rest);
    // The feedback is timed by the link's scripted clock, and after 1500 ms it must be gone.
    link->now_ms += 1500;
    EXPECT_EQ(pixels(button), at_rest);
}

TEST_F(LobbyPages, AServerHidesNothingInTheNameOrTheCode) {
    welcome("ABCD", "Den");
    const auto plain = pixels(title_line);
    // The code ends at its first line break. The name loses its leading spaces, the line break and
    // the tab, and so draws as Den again.
    welcome("ABCD\nreboot\n", "  D\ne\tn");
    EXPECT_EQ(pixels(title_line), plain);
    click(widget(&menu.copy_feedback));
    EXPECT_EQ(clipboard(), "ABCD");
}

TEST_F(LobbyPages, AGameThatFailsToLoadSaysSoAndStopsJoining) {
    welcome("ABCD", "Den");
    const auto code_alone = pixels(code_line);
    const auto joining = pixels(lists);
    // The packet itself is well formed, but three bytes are no readable world, so loading the
    // image fails.
    link->events.emplace_back(ChannelPacket{server_packet_write(StatePacket{.image = {1, 2, 3}})});
    frame();
    EXPECT_NE(pixels(code_line), code_alone);
    EXPECT_NE(pixels(lists), joining);
}

TEST_F(LobbyPages, AnyColourOrHatFromTheServerCanBeDrawn) {
    // The extreme values would index far outside any table if they were used as they come. Getting
    // through the frame is the check.
    receive(LobbiesReply{{{.code = "ABCD", .players = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}}}}});
    show(MenuTab::play, PlayPage::multiplayer);

    receive(WelcomeReply{.id = 1, .host = 1, .code = "ABCD", .members = {{2, "Bob"}}});
    // The scroll offset is reset so that each picture shows the same part of the list.
    const auto lists_in = [&](int color) {
        game.session.rooms = {{}, {.room_members = {{2, color}}, .game_mode = GameMode{200}}};
        menu.lobby_scroll.offset = 0.0f;
        return pixels(lists);
    };
    EXPECT_EQ(lists_in(255), lists_in(255 % player_color_count));
    // Shows that the colour is visible in the picture at all, without which the equality above
    // would prove nothing. It needs a colour count that does not divide 255.
    EXPECT_NE(lists_in(255), lists_in(0));
}

TEST(InviteLink, KeepsThePortDropsALoginAndEncodesThePassword) {
    // Both ws and wss become https, and the server's own path is replaced. An empty password
    // leaves the pass parameter out.
    EXPECT_EQ(invite_link("ws://me:pw@host:8443/ws", "ABCD", ""),
              "https://host:8443/kerfuffle/?lobby=ABCD");
    // Letters and digits stay, and each other byte becomes a percent sign and two hex digits: the
    // space gives %20 and the ampersand %26, so it cannot begin another parameter. The last byte
    // is not valid UTF-8 and is encoded all the same.
    EXPECT_EQ(invite_link("wss://host", "ABCD", "a1 -&\xE9"),
              "https://host/kerfuffle/?lobby=ABCD&pass=a1%20%2D%26%E9");
}

}  // namespace
