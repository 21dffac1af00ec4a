/*
 * Drives the chat of a client whose link is scripted, so no network is involved and the clock
 * moves when a test changes link.now_ms. Relays queued with receive take effect in the next step,
 * and lines_take hands over the lines gathered since it was last called. Typed lines go through
 * run, which returns what the chat answers at once. Whatever has to pass through the world or the
 * lobby first shows up after further steps, or as a packet or request on the link.
 */
#include <gtest/gtest.h>

#include "online/chat_commands.hpp"
#include "online/members.hpp"
#include "online/services.hpp"
#include "present/player_colors.hpp"
#include "support/scripted_link.hpp"

namespace {

using Texts = std::vector<std::string>;

struct OnlineChat : testing::Test, ScriptedClient {
    /// What the chat answers, with a line break between lines.
    std::string run(std::string_view line) {
        // Takes no step, so an answer has to be there immediately. Lines still waiting from
        // earlier would become part of it.
        chat_command_run(online, line);
        std::string answer;
        for (const std::string& text : lines_take()) answer += (answer.empty() ? "" : "\n") + text;
        return answer;
    }

    void hear(int member, const std::string& text, int room = sandbox_room, bool to_all = false) {
        receive(ChatRelay{.member = member, .to_all = to_all, .room = room, .text = text});
        step();
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }
};

TEST_F(OnlineChat, AMessageIsTaggedWithWhereItCameFrom) {
    enter(1, {{1, "Al"}, {2, "Bo"}});
    // Puts the client in room 4, which makes that its own room for the tags below.
    load(lobby_world({{1, "Al"}}), 4);
    receive(
        RoomsPacket{{{.room_id = 0}, {.room_id = 4}, {.room_members = {{2, 25}}, .room_id = 9}}});
    lines_take();
    // Nothing is left of a lone tab once the text is cleaned, so the six messages give five lines.
    hear(2, "\t");
    hear(2, "a", 4);
    hear(2, "b", 4, true);
    hear(2, "c", 0);
    hear(2, "d", 9);
    // Room 77 is not among the rooms announced, so there is no game number to show and the line
    // falls back to [All]. Room 9 is Game 2 because it comes second after the sandbox.
    hear(2, "e", 77);
    EXPECT_EQ(chat.log.at(0).rgba, player_color(2));
    EXPECT_EQ(lines_take(),
              (Texts{"Bo: a", "[All] Bo: b", "[Sandbox] Bo: c", "[Game 2] Bo: d", "[All] Bo: e"}));
    EXPECT_EQ(chat.bubbles[2].back().text, "e");
}

TEST_F(OnlineChat, ASenderGetsFiveMessagesThroughInFourSeconds) {
    play(1, {{1, "Al"}, {2, "Bo"}});
    // At 5000 the message of 1000 is exactly four seconds old and still counts, so the sixth is
    // dropped. At 5100 it has expired, and the dropped one was not counted, so the next gets
    // through.
    for (const int ms : {1000, 2000, 3000, 4000, 4500, 5000, 5100}) {
        link.now_ms = ms;
        hear(2, std::to_string(ms));
    }
    EXPECT_EQ(lines_take(),
              (Texts{"Bo: 1000", "Bo: 2000", "Bo: 3000", "Bo: 4000", "Bo: 4500", "Bo: 5100"}));
    EXPECT_EQ(shell.sounds, 6);
}

TEST_F(OnlineChat, WithChatOffOnlyOwnMessagesShow) {
    play(1, {{1, "Al"}, {2, "Bo"}});
    profile.chat = false;
    receive(TypingRelay{2, true});
    step();
    EXPECT_TRUE(chat.typing[2]);
    hear(2, "psst");
    hear(1, "hello");
    // The hidden message still ends its sender's typing mark, even though its text is not shown.
    EXPECT_FALSE(chat.typing[2]);
    EXPECT_EQ(lines_take(), Texts{"Al: hello"});
}

TEST_F(OnlineChat, BeingKickedIsToldInTheSystemsWhite) {
    play(1, {{1, "Al"}, {2, "Bo"}});
    lines_take();
    receive(KickedReply{.reason = "rude"});
    step();
    ASSERT_EQ(chat.log.size(), 1U);
    EXPECT_EQ(chat.log[0].text, "You were kicked by the host. Reason: rude");
    EXPECT_EQ(chat.log[0].rgba, color_white);
}

TEST_F(OnlineChat, TheLogKeepsTheNewestHundredLines) {
    // Adds 101 lines, 0 to 100, so the oldest one has to go.
    for (int i = 0; i <= 100; ++i) chat_line_add(online, std::to_string(i));
    EXPECT_EQ(chat.log.size(), 100U);
    EXPECT_EQ(chat.log.front().text, "1");
}

TEST_F(OnlineChat, CommandsAnswerOffline) {
    // The rows share one client and run in order: /all still speaks as Fighter because /name comes
    // later. Command words must be whole but may be in any case. An empty quoted name counts as
    // given, so /host "" gets past the usage text and fails for not being host. The twenty letters
    // given to /name are cut to sixteen, and the quoted color is trimmed before it is looked up.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/", "Unknown command. Type /help for a list of commands."},
        {"/hel", "Unknown command. Type /help for a list of commands."},
        {"/pvp", "PvP is now on."},
        {"/all", "Usage: /all <message>"},
        {R"(/all "hi" you)", R"(Fighter: "hi" you)"},
        {"/host", R"(Usage: /host "<player>")"},
        {R"(/host "")", "Only the host can hand over hosting."},
        {"/kick", R"(Usage: /kick "<player>" "<reason>" (the reason is optional))"},
        {"/kick Bo", "Only the host can kick players."},
        {"/fashion cape", "Usage: /fashion <item>, as named in Profile's Fashion, or None."},
        {"/fashion none", "You're no longer wearing anything."},
        {"/Fashion top hat", "You're now wearing the Top Hat."},
        {"/name", "Usage: /name <new name>"},
        {"/name abcdefghijklmnopqrst", "Your name is now abcdefghijklmnop."},
        {"/color Red Blue", "Usage: /color <color>. Type /help for the color list."},
        {R"(/color " RUBY")", "Your color is now Ruby."},
    };
    for (const auto& [line, answer] : cases) EXPECT_EQ(run(line), answer) << line;
    EXPECT_EQ(profile.fashion, 9);
    EXPECT_EQ(profile.color, 22);
    EXPECT_TRUE(profile.dirty);
    EXPECT_EQ(input.device_slots[keyboard_device].commands[0], 0x2001);

    // Six breaks make seven lines. The capitals and the extra word do not matter.
    EXPECT_EQ(std::ranges::count(run("/HELP me"), '\n'), 6);
    world.match.phase = MatchPhase::fight;
    EXPECT_EQ(run("/pvp"), "PvP can only be changed in the sandbox.");
}

TEST_F(OnlineChat, CommandsReachTheWorldAndTheLobbyOnline) {
    play(1, {{1, "Al"}, {2, "Bo"}});
    // Read from the world, since the color that the second member gets is not fixed by this test.
    const std::string taken(player_colors[world.match.colors[1]].name);
    EXPECT_EQ(run("/color " + taken), taken + " is already taken by another player.");
    run("/color plum");
    run("/fashion fez");
    // Online there is no immediate answer: the line about PvP comes once the world has carried out
    // the command, within the five steps below.
    EXPECT_EQ(run("/pvp"), "");
    EXPECT_EQ(run("/all hi"), "");
    steps(5);

    EXPECT_EQ(world.match.colors[0], 21);
    EXPECT_EQ(world.match.fashion[0], 11);
    EXPECT_EQ(lines_take(), Texts{"Al turned PvP on."});
    EXPECT_TRUE(sent<ChatPacket>().at(0).to_all);
}

TEST_F(OnlineChat, TheHostFindsMembersByTheNameThatIsShown) {
    play(1, {{1, "Bob"}, {2, "Bob"}, {3, "Bob"}, {4, "Di Ann"}});
    EXPECT_EQ(run("/kick bob"),
              R"x(More than one player is named bob. Include their number, like "bob (2)".)x");
    // Without quotes the name ends at the first space, so Di Ann is looked up as Di.
    EXPECT_EQ(run("/host Di Ann"), "There's no player named Di in this lobby.");
    // The number in the shown name tells the three Bobs apart. The unquoted reason is cut at its
    // first space too, so "being" is what goes out.
    run(R"x(/kick "bob (3)" being rude)x");
    run(R"(/kick "di ann" "being rude)");
    run(R"x(/host "BOB (2)")x");
    EXPECT_EQ(link.requests, (Texts{lobby_request_write(KickRequest{3, "being"}),
                                    lobby_request_write(KickRequest{4, "being rude"}),
                                    lobby_request_write(HostRequest{2})}));

    // Nobody here has id 99, but it is enough to take hosting away from member 1. The refusal then
    // comes before the name is looked up.
    receive(HostChangeReply{99});
    step();
    EXPECT_EQ(run("/kick bob"), "Only the host can kick players.");
}

TEST_F(OnlineChat, RenamesGoOutOnceInThirtySecondsAndAreNeverLost) {
    play(1, {{1, "Al"}});
    // While the name is being edited, nothing is sent; the rename waits for the editing to end.
    shell.editing_name = true;
    EXPECT_EQ(run("/name Bo"), "");
    step();
    EXPECT_TRUE(sent<RenamePacket>().empty());

    shell.editing_name = false;
    steps(2);
    receive(RenameRelay{1, "Bo"});
    // The repeated relay brings no new name, so it adds no second line.
    receive(RenameRelay{1, "Bo"});
    step();
    EXPECT_EQ(lines_take(), Texts{"Al changed their name to Bo."});
    EXPECT_EQ(run("/name Cy"), "You can change your name again in 30 seconds.");

    // One millisecond is left of the thirty seconds, which the message rounds up to 1 second. The
    // name is kept and goes out when that millisecond has passed.
    link.now_ms += 29999;
    profile.name = "Cy";
    steps(2);
    EXPECT_EQ(lines_take(), Texts{"Name changes are limited to once every 30 seconds. Yours will "
                                  "update in 1 second."});
    link.now_ms += 1;
    step();
    ASSERT_EQ(sent<RenamePacket>().size(), 2U);
    EXPECT_EQ(sent<RenamePacket>()[1].name, "Cy");
}

}  // namespace
