/*
 * Drives the chat line by writing to the input by hand and running the chat's update, then reads
 * the bubbles, the log and the line being typed. Opening the line takes a frame of its own before
 * text can go into it, so the helpers build on one another: a key press, then text with a confirm.
 * The last tests cover how text breaks into rows and how far the chat box rises above what stands
 * below it.
 */
#include "hud_fixture.hpp"
#include "present/render/text.hpp"
#include "ui/hud/chat/box.hpp"
#include "ui/hud/chat/input.hpp"
#include "ui/hud/tips/control_hints.hpp"
#include "ui/widgets/draw.hpp"

namespace {

class ChatInput : public HudFixture {
protected:
    // Clearing the input afterwards makes every key and typed text last one frame, so the next
    // press of the chat key is a new one.
    void frame() {
        chat_update(context);
        input = {};
    }

    void chat_key_press() {
        key_hold(Action::chat, true);
        frame();
    }

    void say(const std::string& text) {
        chat_key_press();
        input.typed_text = text;
        input.typing_confirm = true;
        frame();
    }

    Chat& chat = game.chat;
};

}  // namespace

TEST_F(ChatInput, LineIsSaidRunOrDropped) {
    // Spaces at the ends go, and so does a leading "!" unless it is all there is. Blank lines say
    // nothing, and a command answers in the log instead of a bubble.
    const std::pair<const char*, const char*> cases[] = {
        {" hello ", "hello"}, {"!   all", "all"}, {"!", "!"}, {"   ", ""}, {"/help", ""}};
    for (const auto& row : cases) {
        chat = {};
        say(row.first);
        const std::vector<ChatBubble>& said = chat.bubbles[no_member];
        EXPECT_EQ(said.empty() ? "" : said.back().text, row.second);
        EXPECT_FALSE(chat.open);
    }
    // The chat is reset for each case, so this sees just the last one; "/help" has to stay at the
    // end of the list.
    EXPECT_FALSE(chat.log.empty());  // the command's answer
}

TEST_F(ChatInput, EscapeAndTheMenuDiscardTheLine) {
    chat_key_press();
    input.typed_text = "oops";
    // With both in the same frame, escape wins over confirm.
    input.typing_confirm = input.typing_escape = true;
    frame();
    EXPECT_FALSE(chat.open);

    chat_key_press();
    input.typed_text = "oops";
    game.menu.open = true;
    frame();
    // The menu is still open here, and the chat key does nothing under it.
    chat_key_press();
    EXPECT_FALSE(chat.open);
    EXPECT_TRUE(chat.log.empty());
}

TEST_F(ChatInput, FullLineTakesMoreOnlyAfterABackspace) {
    chat_key_press();
    // The first two bytes are one é, which does not get into the line. Of the 120 letters 100 fit.
    // The backspace is applied before the new text and leaves 99, so "b" fills the line and "c" is
    // dropped.
    input.typed_text = "\xc3\xa9" + std::string(120, 'a');
    frame();
    input.backspaces = 1;
    input.typed_text = "bc";
    frame();
    EXPECT_EQ(chat.typed, std::string(99, 'a') + "b");
}

TEST_F(ChatInput, OldBubblesGo) {
    const float now = chat_now(game.online);
    chat.bubbles[3] = {{"old", now - 5.7f}, {"new", now - 1.0f}};
    frame();
    ASSERT_EQ(chat.bubbles[3].size(), 1U);
    EXPECT_EQ(chat.bubbles[3][0].text, "new");
}

TEST_F(ChatInput, TextBreaksBetweenWordsAndInsideOnlyLongOnes) {
    using Rows = std::vector<std::string>;
    // Measured rather than written as a number, so the expected rows do not depend on the size of
    // the font's letters.
    const float width = text_measure(game.fonts, "aa aa", FontId::small, 1.0f).x;
    EXPECT_EQ(text_wrap(game.fonts, "  aa   aa aaa ", width), (Rows{"aa aa", "aaa"}));
    // The long word starts a row of its own and is cut after four letters, as five do not fit. The
    // last "a" then joins the remaining two.
    EXPECT_EQ(text_wrap(game.fonts, "a aaaaaa a", width), (Rows{"a", "aaaa", "aa a"}));
    // A row takes at least one letter however narrow it is, so wrapping always gets to the end.
    EXPECT_EQ(text_wrap(game.fonts, "ab", 0.0f), (Rows{"a", "b"}));
    EXPECT_EQ(text_wrap(game.fonts, "   ", width), Rows{});
}

TEST_F(ChatInput, BoxRisesAboveTheControlHintsAndThePlayersCards) {
    ticks();
    EXPECT_EQ(chat_box_bottom(context), control_hints_box(context).y - 4.0f);
    hud.hint_fades = {};
    EXPECT_EQ(chat_box_bottom(context), 352.0f);

    match_set(2);
    // Has to follow match_set, which makes every slot but the first a bot.
    world.fighters[1].is_bot = false;
    game.seats.devices[1] = first_pad_device;
    EXPECT_EQ(chat_box_bottom(context), 292.0f);

    // While the pick panels take the place of the cards, there is nothing to rise above.
    match.phase = MatchPhase::picks;
    match.pick_now = {true, false};
    EXPECT_EQ(chat_box_bottom(context), 352.0f);
}
