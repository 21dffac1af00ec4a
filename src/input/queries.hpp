// Questions about the `Input` between two polls. Device 0 answers for every unclaimed gamepad too.
#pragma once

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_scancode.h>

#include <cstdint>

#include "input/input.hpp"

// For the tick. A control that was tapped since the last tick counts as held.

bool action_held(const Input& input, int device, Action action);

/// The `action_bit` of every action held.
std::uint16_t actions_held(const Input& input, int device);

/// Held on device 0 now, and not when the last tick ended.
bool action_pressed(const Input& input, Action action);

/// The action's key, mouse button or wheel direction went down since the last tick.
bool action_key_pressed(const Input& input, Action action);

/// Went down since the last tick, even if it is up again.
bool key_pressed(const Input& input, SDL_Scancode key);

bool mouse_down(const Input& input, MouseButton button);

/// Went down since the last tick. While drawing, read `left_click` and `right_click` instead.
bool mouse_pressed(const Input& input, MouseButton button);

/// Went down on an unclaimed gamepad since the last tick.
bool pad_button_latched(const Input& input, SDL_GamepadButton button);

// For the frame.

/// The menu directions pressed or repeated in this frame: `nav_up` and the like.
std::uint32_t nav_directions(const Input& input, int device);

/// The `pad_button_bit` of every button that went down in this frame.
std::uint32_t pad_buttons_pressed(const Input& input, int device);

bool pad_button_pressed(const Input& input, int device, SDL_GamepadButton button);
