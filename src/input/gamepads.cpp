/*
 * Keeps the open gamepads matched to device slots, reads their buttons and axes, and turns them
 * into aim, menu steps and rumble. A slot's handle and its `gamepad` id are set and cleared
 * together by `gamepad_add` and `gamepad_remove`. `gamepads_read` refreshes the held buttons and
 * axes, which `nav_repeat` then works from. A claimed pad aims for itself, an unclaimed one for
 * the keyboard device.
 */
#include "input/gamepads.hpp"

#include <SDL3/SDL_init.h>

#include <algorithm>
#include <limits>

#include "base/scalar.hpp"

namespace {

// How far the left stick leans to move through a menu.
constexpr float nav_threshold = 0.6f;
constexpr std::uint64_t first_repeat_delay = 400;  // ms
constexpr std::uint64_t repeat_interval = 90;      // ms

/// The d-pad's four buttons are in the order of the direction bits.
std::uint32_t dpad_directions(std::uint32_t buttons) {
    // The shift brings d-pad up to bit 0, and the mask drops the buttons above the d-pad.
    return buttons >> SDL_GAMEPAD_BUTTON_DPAD_UP & (nav_up | nav_down | nav_left | nav_right);
}

std::uint32_t stick_directions(const InputDevice& pad) {
    const float x = pad.axes[SDL_GAMEPAD_AXIS_LEFTX];
    const float y = pad.axes[SDL_GAMEPAD_AXIS_LEFTY];
    std::uint32_t directions = 0;
    if (x < -nav_threshold) directions |= nav_left;
    if (x > nav_threshold) directions |= nav_right;
    if (y < -nav_threshold) directions |= nav_up;
    if (y > nav_threshold) directions |= nav_down;
    return directions;
}

void pad_read(InputDevice& pad, SDL_Gamepad* handle) {
    pad.held = 0;
    for (int button = 0; button < pad_button_count; ++button) {
        if (SDL_GetGamepadButton(handle, static_cast<SDL_GamepadButton>(button))) {
            pad.held |= pad_button_bit(button);
        }
    }
    for (int axis = 0; axis < pad_axis_count; ++axis) {
        const Sint16 raw = SDL_GetGamepadAxis(handle, static_cast<SDL_GamepadAxis>(axis));
        // A full lean of 32767 becomes 1, while the other end, -32768, comes out a hair below -1.
        pad.axes[axis] = to_float(raw) / SDL_JOYSTICK_AXIS_MAX;
    }
}

void stick_aim(Input& input, InputDevice& pad) {
    const Vec2 stick = {pad.axes[SDL_GAMEPAD_AXIS_RIGHTX], pad.axes[SDL_GAMEPAD_AXIS_RIGHTY]};
    const float lean = vec2_length(stick);
    // Within the dead zone the last aim stays as it was.
    if (lean <= input.dead_zone) return;
    InputDevice& aimer = pad.claimed ? pad : input.device_slots[keyboard_device];
    aimer.aim_from_stick = true;
    aimer.aim_dir = stick / lean;
}

}  // namespace

void GamepadClose::operator()(SDL_Gamepad* gamepad) const {
    // Shutting down SDL's gamepad subsystem closes the gamepads still open, so a handle that
    // outlives it must not be closed again.
    if (SDL_WasInit(SDL_INIT_GAMEPAD) != 0) SDL_CloseGamepad(gamepad);
}

void gamepad_add(Input& input, Gamepads& gamepads, SDL_JoystickID id) {
    // SDL may announce one gamepad twice.
    if (std::ranges::count(input.device_slots, id, &InputDevice::gamepad) > 0) return;
    for (int device = first_pad_device; device < device_count; ++device) {
        if (gamepads.handles[device]) continue;
        // If opening fails, the handle stays empty and the slot remains free for another gamepad.
        // When all slots are taken, the new gamepad is ignored.
        gamepads.handles[device].reset(SDL_OpenGamepad(id));
        if (gamepads.handles[device]) input.device_slots[device].gamepad = id;
        return;
    }
}

void gamepad_remove(Input& input, Gamepads& gamepads, SDL_JoystickID id) {
    for (int device = first_pad_device; device < device_count; ++device) {
        InputDevice& pad = input.device_slots[device];
        if (pad.gamepad != id) continue;
        gamepads.handles[device].reset();
        // Clears the buttons and axes, so nothing stays held after the gamepad is gone. The claim
        // survives until `claims_release_unseated` finds the device without a seat.
        pad = {.claimed = pad.claimed};
    }
}

void claims_release_unseated(Input& input, const Seats& seats) {
    for (int device = first_pad_device; device < device_count; ++device) {
        if (!device_seated(seats, device)) input.device_slots[device].claimed = false;
    }
}

void gamepads_read(Input& input, const Gamepads& gamepads) {
    for (int device = first_pad_device; device < device_count; ++device) {
        if (!gamepads.handles[device]) continue;
        pad_read(input.device_slots[device], gamepads.handles[device].get());
        stick_aim(input, input.device_slots[device]);
    }
}

// With calls at those times, a direction held from 1000 ms on is reported at 1000, 1400 and 1490
// ms. A new direction restarts the long delay and is reported without the ones already held.
std::uint32_t nav_repeat(InputDevice& pad, std::uint64_t now_ms) {
    const std::uint32_t held = stick_directions(pad) | dpad_directions(pad.held);
    // The second part catches a d-pad tap that began and ended between two calls, which `held`
    // never shows.
    const std::uint32_t fresh = (held & ~pad.dirs_held) | dpad_directions(pad.pressed_frame);
    pad.dirs_held = held;
    if (fresh != 0) {
        pad.next_repeat = now_ms + first_repeat_delay;
        return fresh;
    }
    if (held == 0 || now_ms < pad.next_repeat) return 0;
    pad.next_repeat = now_ms + repeat_interval;
    return held;
}

void pad_rumble(const Input& input, int device, int duration_ms, float strength) {
    // Written this way round so that NaN also becomes 0, since converting NaN to an integer is
    // undefined.
    if (!(strength >= 0.0f)) strength = 0.0f;
    const auto motor = static_cast<Uint16>(clamp01(strength) * std::numeric_limits<Uint16>::max());
    for (int slot = first_pad_device; slot < device_count; ++slot) {
        const SDL_JoystickID id = input.device_slots[slot].gamepad;
        if (id == 0 || !device_feeds(input, slot, device)) continue;
        SDL_RumbleGamepad(SDL_GetGamepadFromID(id), motor, motor, static_cast<Uint32>(duration_ms));
    }
}
