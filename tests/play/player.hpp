// Somebody who plays the real program: on a display of their own, with their own preference
// folder, seeing only the screen and using only keyboard, mouse and gamepads. When a test fails,
// each player's screen is saved as a PNG in the working directory, and their log is printed.
#pragma once

#include <SDL3/SDL_gamepad.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/canvas.hpp"
#include "play/display.hpp"

constexpr Box anywhere = {0.0f, 0.0f, canvas_size.x, canvas_size.y};

struct Launch {
    /// Lines of the settings file. They come with a name and a small window that is cheap to
    /// draw. Without any there is no file, as on a first launch.
    std::optional<std::string> settings = "";
    std::vector<std::string> command = {GAME_PROGRAM};
    Environment environment;
};

/// A button that is pressed twice a second: a script runs by the clock, so a single press could
/// come too early.
struct PadTap {
    int pad = 0;
    SDL_GamepadButton button{};
};

/// A stick or a trigger that is held, from a time on the game's clock.
struct PadLean {
    int pad = 0;
    SDL_GamepadAxis axis{};
    int value = 1;
    double from = 0.0;  // s since the game started
};

class Player {
public:
    explicit Player(std::string name, const Launch& launch = {});
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player();

    // Seeing. A text is in an area if its middle is. Of several, the lowest is meant.

    std::vector<Point> find(std::string_view text, const Box& area = anywhere);
    bool sees(std::string_view text, const Box& area = anywhere) {
        return !find(text, area).empty();
    }
    Point wait_for(std::string_view text, const Box& area = anywhere);
    void wait_for_no(std::string_view text, const Box& area = anywhere);

    /// Returns once the game has drawn a frame that knows of all input so far.
    void wait_for_frame();

    /// The capitals and digits that follow a text.
    std::string read_after(const std::string& text, std::size_t length);

    // Doing. Keys have their X names.

    void press(const std::string& key) { display_.send({"key", key}); }
    void hold(const std::string& key) { display_.send({"keydown", key}); }
    void release(const std::string& key) { display_.send({"keyup", key}); }
    void enter(const std::string& line);
    void point_at(Point point) { display_.pointer_move(point); }
    void click(Point point);
    void hold_click(Point point);
    void click_on(std::string_view text, const Box& area = anywhere) {
        click(wait_for(text, area));
    }

    /// Turns the wheel over the lower half of the menu's page, and returns once the game has
    /// taken every notch: a page that was still moving would take a click meant for another row.
    void scroll_down(int notches);

    /// Plugs in the gamepads that these name. They go on for as long as the game runs.
    void gamepads_plug(const std::vector<PadTap>& taps, const std::vector<PadLean>& leans = {});

    // The program.

    Process& game() { return *game_; }

    /// What the settings file holds for that key.
    std::string setting(std::string_view key) const;

    /// Expects the program to end with success, having logged no failure and no desync.
    void expect_clean_exit();

private:
    /// Moves the pointer to a spot where nothing but the crosshair is drawn, and returns once the
    /// game has drawn it there: that frame knows of all input so far.
    void pointer_settle(Point dark_spot);

    std::string name_;
    TemporaryFolder home_;
    Display display_;
    TextFinder finder_;
    std::optional<Process> game_;
};
