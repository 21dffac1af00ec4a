// Virtual gamepads that play a script, so that the whole game can be tested without hardware. The
// script is the file that MOX_TEST_PADS names. It has one event a line, in time order:
//
//     SECONDS PAD axis|button CODE VALUE
#pragma once

#include <SDL3/SDL_joystick.h>

#include <deque>
#include <memory>
#include <string_view>
#include <vector>

constexpr int max_test_pads = 16;

struct TestPadEvent {
    float time = 0.0f;   ///< s since SDL started
    float value = 0.0f;  ///< -1..1; a button is down above 0
    int code = 0;        ///< the axis or the button
    int pad = 0;
    bool is_axis = false;
};

struct VirtualPadDetach {
    void operator()(SDL_Joystick* pad) const;
};

/// Plugged in for as long as it lives.
using VirtualPad = std::unique_ptr<SDL_Joystick, VirtualPadDetach>;

struct TestPads {
    std::deque<TestPadEvent> events;  ///< not yet played
    std::vector<VirtualPad> pads;
};

/// Plugs in a gamepad, which SDL announces like a real one. Null on failure.
VirtualPad virtual_pad_attach();

/// The events of a script's valid lines.
std::deque<TestPadEvent> test_pads_parse(std::string_view script);

/// Reads the script, if there is one, and plugs in every pad that it uses.
void test_pads_load(TestPads& test_pads);

/// Plays the events that are due `now`, in seconds since SDL started.
void test_pads_play(TestPads& test_pads, float now);
