#include "play/player.hpp"

#include <gmock/gmock.h>

#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "base/file.hpp"
#include "base/scalar.hpp"
#include "base/text.hpp"
#include "ui/menu/form.hpp"

namespace {

constexpr int first_launch_scale = 2;
constexpr const char* cheap_window = "window_scale=1\nvsync=0\nfps_limit=60\n";
constexpr const char* settings_file = "kerfuffle/settings.txt";
constexpr const char* pads_file = "pads.txt";

// Between the rows of a page and its scroll bar, where nothing is drawn and the wheel still turns
// the page. Two spots, so that the crosshair shows when it has moved from one to the other; they
// are over the lower half of the menu, where the lobby's page scrolls too.
constexpr int page_margin_x = float_to_int(menu_layout.content.x + menu_layout.content.w -
                                           play_scroll_bar_room + menu_gap / 2.0f);
constexpr Point wheel_spot = {page_margin_x, canvas_height * 2 / 3};
constexpr Point wheel_spot_after = {page_margin_x, canvas_height * 2 / 3 - 24};

/// The game never sees half of the file.
void file_put(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path draft = path.string() + ".draft";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(draft) << text;
    std::filesystem::rename(draft, path);
}

std::string in_quotes(std::string_view text) {
    return '"' + std::string(text) + '"';
}

}  // namespace

Player::Player(std::string name, const Launch& launch)
    : name_(std::move(name)), display_(launch.settings ? 1 : first_launch_scale) {
    if (launch.settings) {
        file_put(home_.path() / settings_file,
                 "name=" + name_ + "\n" + cheap_window + *launch.settings);
    }
    Environment environment = launch.environment;
    environment.insert({{"DISPLAY", display_.name()},
                        {"HOME", home_.path()},
                        {"XDG_DATA_HOME", home_.path()},
                        {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
                        {"SDL_VIDEO_DRIVER", "x11"},
                        {"SDL_AUDIO_DRIVER", "dummy"},
                        {"LP_NUM_THREADS", "0"},  // software rendering keeps to one core
                        {"LD_PRELOAD", KEEP_LOADED_LIBRARY},
                        {"ASAN_OPTIONS", "intercept_tls_get_addr=0"},  // it misreads the driver
                        {"MOX_TEST_PADS", home_.path() / pads_file}});
    game_.emplace(launch.command, environment);
}

Player::~Player() {
    if (!testing::Test::HasFailure() && std::uncaught_exceptions() == 0) return;
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string path = std::filesystem::absolute(test + "-" + name_ + ".png");
    picture_save(display_.picture(), path);
    std::cout << name_ << "'s screen: " << path << "\n" << name_ << "'s log:\n" << game_->output();
}

std::vector<Point> Player::find(std::string_view text, const Box& area) {
    if (!game_->running()) throw std::runtime_error(name_ + "'s game has ended");
    std::vector<Point> found = finder_.find(display_.picture(), text);
    std::erase_if(found, [&](Point point) {
        return !box_contains(area, Vec2{to_float(point.x), to_float(point.y)});
    });
    return found;
}

Point Player::wait_for(std::string_view text, const Box& area) {
    std::vector<Point> found;
    wait_until(name_ + " to see " + in_quotes(text), [&] {
        found = find(text, area);
        return !found.empty();
    });
    return found.back();
}

void Player::wait_for_no(std::string_view text, const Box& area) {
    wait_until(name_ + " to be rid of " + in_quotes(text), [&] { return !sees(text, area); });
}

void Player::wait_for_frame() {
    pointer_settle({canvas_width / 2, 2});
}

void Player::pointer_settle(Point dark_spot) {
    point_at(dark_spot);
    wait_until(name_ + "'s crosshair", [&] { return picture_lit(display_.picture(), dark_spot); });
}

std::string Player::read_after(const std::string& text, std::size_t length) {
    std::string word;
    wait_until(name_ + " to read what follows " + in_quotes(text), [&] {
        if (const auto next = finder_.letter_after(display_.picture(), text + word)) word += *next;
        return word.size() == length;
    });
    return word;
}

void Player::click(Point point) {
    display_.pointer_move(point);
    display_.send({"click", "1"});
}

void Player::hold_click(Point point) {
    display_.pointer_move(point);
    display_.send({"mousedown", "1"});
}

void Player::enter(const std::string& line) {
    display_.send({"type", line});
    press("Return");
}

void Player::scroll_down(int notches) {
    // The game may take the notches over several frames. It turns the page only while the pointer
    // is over it, so the pointer stays there until a frame has taken them all.
    pointer_settle(wheel_spot);
    display_.send({"click", "--repeat", std::to_string(notches), "--delay", "5", "5"});
    pointer_settle(wheel_spot_after);
}

void Player::gamepads_plug(const std::vector<PadTap>& taps, const std::vector<PadLean>& leans) {
    constexpr double step_time = 0.25;  // s
    constexpr int steps = 2400;
    std::string script;
    for (int step = 0; step < steps; ++step) {
        // Said again and again, because SDL drops a trigger's value from before the pad's first
        // frame.
        for (const PadLean& lean : leans) {
            if (step * step_time < lean.from) continue;
            script += text_format("%g %d axis %d %d\n", step * step_time, lean.pad, lean.axis,
                                  lean.value);
        }
        for (const PadTap& tap : taps) {
            script += text_format("%g %d button %d %d\n", step * step_time, tap.pad, tap.button,
                                  step % 2);
        }
    }
    file_put(home_.path() / pads_file, script);  // the game looks for it until it is there
}

std::string Player::setting(std::string_view key) const {
    const std::string text = file_read(home_.path() / settings_file).value_or("");
    for (const std::string_view line : text_lines(text)) {
        const auto pair = text_cut(line, '=');
        if (pair && pair->before == key) return std::string(pair->after);
    }
    return "";
}

void Player::expect_clean_exit() {
    EXPECT_EQ(game_->exit_status(), 0) << name_;
    EXPECT_THAT(game_->output(), testing::Not(testing::ContainsRegex(
                                     "Failed to|desync|out of sync|can't rewind|didn't load")))
        << name_;
}
