#include <gmock/gmock.h>

#include "play/brawl.hpp"
#include "play/menus.hpp"

namespace {

constexpr std::size_t code_length = 4;

Launch over_a_bad_link(const std::string& url, const std::string& join_code = "") {
    return {.command = {GAME_PROGRAM, "--join", join_code},
            .environment = {{"KRF_SERVER_URL", url},
                            {"KRF_NET_LAG", "100"},
                            {"KRF_NET_LOSS", "20"},
                            {"KRF_NET_STATS", "1"}}};
}

/// Gives the lobby's code.
std::string lobby_create(Player& host) {
    play_page_open(host, "Multiplayer");
    host.wait_for("No public lobbies right now");
    host.click_on("Create", menu_layout.content);
    return host.read_after("Code ", code_length);
}

/// A ping is only ever measured over a data channel, and once one is open all packets take them.
void wait_for_pings(Player& player, std::size_t members) {
    wait_until("every member's ping",
               [&] { return player.find("ms", menu_layout.content).size() >= members; });
}

void say(Player& player, const std::string& text) {
    player.press("t");
    player.wait_for("> _");
    player.enter(text);
}

/// The pad will open there, and the wall stops a guest on it however late the key is let go.
void run_to_the_right_wall(Player& host, Player& guest) {
    constexpr Box name_at_the_wall = {570.0f, 200.0f, 70.0f, 40.0f};
    host.hold("d");
    guest.wait_for("Ann", name_at_the_wall);
    host.release("d");
}

void match_host(Player& host) {
    menu_open(host);
    host.click_on("Queue a Game");
    host.wait_for("Game: Deathmatch");
    host.scroll_down(4);
    host.wait_for("Picked By");
    rule_change(host, "Slots", "2", "1");
    rules_make_short(host);
    rules_confirm(host, "Host");
}

/// From the lobby's page, where the game's button is the last row.
void game_watch(Player& player) {
    constexpr Box last_row = {108.0f, 256.0f, 424.0f, 28.0f};
    player.wait_for("- Ann [Host]");
    wait_until("the list of games", [&] {
        player.scroll_down(10);
        return player.sees("Games", menu_layout.content) && player.sees("Ben", last_row);
    });
    player.click_on("Ben", last_row);
    player.wait_for_no("Queue a Game");
}

TEST(OnlineMatch, TwoPlayToTheResultsOverABadLinkAndAThirdWatches) {
    Process server({SERVER_PROGRAM, "--listen", "127.0.0.1:0"});
    const std::string url = server.line_after("Listening on ");

    Player ann("Ann", over_a_bad_link(url));
    const std::string code = lobby_create(ann);
    Player ben("Ben", over_a_bad_link(url, code));
    ann.wait_for("- Ben");
    ben.wait_for("- Ann [Host]");
    wait_for_pings(ann, 2);
    menu_close(ann);
    menu_close(ben);

    say(ann, "Care for a round?");
    ben.wait_for("Ann: Care for a round?");
    say(ben, "Gladly!");
    ann.wait_for("Ben: Gladly!");

    run_to_the_right_wall(ann, ben);
    match_host(ann);
    ben.hold("d");
    ben.wait_for("R: Ready");
    ben.release("d");

    // Keys are held until the other side has seen them: a tap of one tick may be lost on this link.
    ben.hold("r");
    ann.wait_for("1/2 Ready");
    ben.release("r");
    ann.hold("r");
    ben.wait_for("Forfeit");
    fist_pick(ben);

    Player cat("Cat", over_a_bad_link(url, code));
    game_watch(cat);
    ready_and_flee(ann);
    ready_and_charge(ben);
    cat.wait_for("Spectating ");

    punch_until_won(ben, ann);
    for (Player* player : {&ann, &ben, &cat}) player->wait_for(" Won the Match!");
    for (Player* player : {&ann, &ben, &cat}) {
        player->game().terminate();
        player->expect_clean_exit();
    }
    EXPECT_THAT(ann.game().output(), testing::ContainsRegex(" [1-9][0-9]* rollbacks"));
    EXPECT_EQ(server.terminate(), 0) << server.output();
}

}  // namespace
