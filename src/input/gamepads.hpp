// The open gamepads: plugging them in and out of the device slots, reading them, and rumble.
#pragma once

#include <SDL3/SDL_gamepad.h>

#include <array>
#include <cstdint>
#include <memory>

#include "input/input.hpp"
#include "input/seats.hpp"
#include "input/test_pads.hpp"

struct GamepadClose {
    void operator()(SDL_Gamepad* gamepad) const;
};

/// The handles behind an `Input`, kept apart so that it can be copied. They may outlive SDL_Quit.
struct Gamepads {
    TestPads test_pads;
    std::array<std::unique_ptr<SDL_Gamepad, GamepadClose>, device_count> handles;  ///< by device
};

/// Opens it in the first empty device slot, if there is one.
void gamepad_add(Input& input, Gamepads& gamepads, SDL_JoystickID id);

/// Clears its device slot but for the claim, so that it finds its fighter again when it returns.
void gamepad_remove(Input& input, Gamepads& gamepads, SDL_JoystickID id);

/// Frees each claimed device that no fighter names any more.
void claims_release_unseated(Input& input, const Seats& seats);

/// Reads the buttons and axes of every gamepad, and aims with their right sticks.
void gamepads_read(Input& input, const Gamepads& gamepads);

/// The menu directions that the left stick or the d-pad press, or repeat, at this time.
std::uint32_t nav_repeat(InputDevice& pad, std::uint64_t now_ms);

/// Shakes the device's gamepad, or every unclaimed one for device 0. `strength` is 0..1.
void pad_rumble(const Input& input, int device, int duration_ms, float strength);
