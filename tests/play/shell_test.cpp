/*
 * Runs the built program from launch to exit and checks what it leaves behind: its status, its log
 * and its settings. Tests that need a screen drive it through a Player, while the others start a
 * bare Process with a temporary home.
 */
#include <gmock/gmock.h>

#include "base/text.hpp"
#include "play/menus.hpp"

namespace {

using testing::HasSubstr;

TEST(Program, KeysAndGamepadPlayAndQuittingSavesIt) {
    constexpr int start_x = 216;
    Player player("Ann", {.settings = text_format("sandbox_x=%d\nsandbox_y=288\n", start_x)});

    // A hint goes once the fighter has done what it says.
    player.wait_for("A/D: Move");
    // The key stays down until the hint has gone, so the fighter has really moved right, which the
    // check of sandbox_x at the end needs.
    player.hold("d");
    player.wait_for_no("A/D: Move");
    player.release("d");
    player.wait_for("Space: Jump");
    player.wait_for("Mouse Left: Attack");
    // Plugged in only after both hints were seen, since the pad's input makes them go.
    player.gamepads_plug({{.button = SDL_GAMEPAD_BUTTON_SOUTH}},
                         {{.axis = SDL_GAMEPAD_AXIS_RIGHT_TRIGGER}});
    player.wait_for_no("Space: Jump");
    player.wait_for_no("Mouse Left: Attack");

    // As when the window is closed.
    player.game().terminate();
    // This waits for the end, so the settings read below are those saved on quitting.
    player.expect_clean_exit();
    EXPECT_EQ(player.setting("name"), "Ann");
    EXPECT_EQ(player.setting("hints_learned"), "move,jump,attack");
    EXPECT_GT(text_to_double(player.setting("sandbox_x")), start_x);
}

TEST(Program, RunsWithoutAudioOrGamepadSupport) {
    Player player(
        "Ann", {.command = {NO_GAMEPADS_PROGRAM}, .environment = {{"SDL_AUDIO_DRIVER", "none"}}});
    player.gamepads_plug({{.button = SDL_GAMEPAD_BUTTON_SOUTH}});
    // The pad's script taps the jump button, yet the hint has to be there for the keyboard.
    player.wait_for("Space: Jump");
    player.press("space");  // which makes a sound
    player.wait_for_no("Space: Jump");

    EXPECT_EQ(player.game().terminate(), 0);
    EXPECT_THAT(player.game().output(), HasSubstr("Failed to open audio: "));
    EXPECT_THAT(player.game().output(), HasSubstr("Gamepads unavailable: "));
}

TEST(Program, WithoutADisplayItSaysSoAndFails) {
    const TemporaryFolder home;
    // No DISPLAY is given, and Process doesn't pass on the test's own.
    Process game({GAME_PROGRAM}, {{"HOME", home.path()}});
    EXPECT_EQ(game.exit_status(), 1);
    EXPECT_THAT(game.output(), HasSubstr("Failed to init SDL: "));
}

TEST(Program, BalanceRunNeedsNoDisplayAndLeavesNoFiles) {
    const TemporaryFolder home;
    Process game({GAME_PROGRAM, "--balance", "1"}, {{"HOME", home.path()}, {"MOX_SEED", "1"}});
    EXPECT_EQ(game.exit_status(), 0);
    EXPECT_THAT(game.output(), HasSubstr("Determinism hash: "));
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

}  // namespace
