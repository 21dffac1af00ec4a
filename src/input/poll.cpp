/*
 * Turns one frame of SDL events and device state into the Input. input_poll clears the frame's
 * records, drains the queue, then reads what is held, because presses come from events while held
 * state is sampled afterwards. Presses land both in frame fields, cleared by the next poll, and in
 * tick latches, which stay set here. While a rebind is pending, events go to capture_take first,
 * and only those it declines reach event_handle. After typing or a capture, the controls still
 * down are written into the previous-tick state so that they do not act as new presses.
 */
#include "input/poll.hpp"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "base/array.hpp"
#include "base/canvas.hpp"
#include "base/scalar.hpp"
#include "input/queries.hpp"

namespace {

constexpr std::size_t max_typed_bytes = 63;  // in one frame

// A stick or trigger pushed past half way is bound.
constexpr int axis_capture_threshold = SDL_JOYSTICK_AXIS_MAX / 2;

// Clears only what belongs to the frame. keys_latched, pressed_tick, wheel_tick and digit_slot
// must survive, since a frame may pass without a tick, and clearing them here would lose a tap.
void frame_begin(Input& input) {
    input.mouse_moved = false;
    input.left_click = false;
    input.right_click = false;
    input.wheel_frame = 0.0f;
    input.return_pressed = false;
    input.digit_frame = no_slot;
    input.fullscreen_request = false;
    input.typed_text.clear();
    input.backspaces = 0;
    input.typing_confirm = false;
    input.typing_escape = false;
    for (InputDevice& device : input.device_slots) {
        device.pressed_frame = 0;
        device.dirs_frame = 0;
    }
}

MouseButton mouse_button_of(const SDL_MouseButtonEvent& event) {
    if (event.button == SDL_BUTTON_LEFT) return MouseButton::left;
    return event.button == SDL_BUTTON_RIGHT ? MouseButton::right : MouseButton::middle;
}

// Capturing a binding.

bool capture_cancelled(const SDL_Event& event, BindingColumn column) {
    if (event.type == SDL_EVENT_KEY_DOWN) {
        return !event.key.repeat && event.key.scancode == SDL_SCANCODE_ESCAPE;
    }
    // East cancels only while a key is wanted. In the pad column it can be bound like any other
    // button, and Escape is the way out.
    return event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN && column == BindingColumn::key &&
           event.gbutton.button == SDL_GAMEPAD_BUTTON_EAST;
}

std::optional<InputCode> key_code_of(const SDL_Event& event) {
    if (event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat) return event.key.scancode;
    if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
        // The mouse codes follow the order of MouseButton: right is 1, so it becomes
        // code_mouse_left + 1. code_held subtracts the same base to get the button back.
        return code_mouse_left + static_cast<int>(mouse_button_of(event.button));
    }
    if (event.type == SDL_EVENT_MOUSE_WHEEL) {
        return event.wheel.y > 0.0f ? code_wheel_up : code_wheel_down;
    }
    return std::nullopt;
}

std::optional<InputCode> pad_code_of(const SDL_Event& event) {
    if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) return event.gbutton.button;
    // SDL_JOYSTICK_AXIS_MAX is 32767, so the threshold is 16383: a stick resting at 900 binds
    // nothing, while -20000 binds the axis's negative direction.
    if (event.type == SDL_EVENT_GAMEPAD_AXIS_MOTION &&
        std::abs(event.gaxis.value) > axis_capture_threshold) {
        return axis_code(event.gaxis.axis, event.gaxis.value > 0);
    }
    return std::nullopt;
}

void binding_assign(Input& input, InputCode code) {
    if (!input.rebind_action) return;
    binding_code(input.bindings[index_of(*input.rebind_action)], input.rebind_column) = code;
    input.bindings_changed = true;
    input.rebind_action.reset();
}

/// Whether the capture keeps the event from being ordinary input. It keeps those that come after
/// the one that ended it, too.
bool capture_take(Input& input, const SDL_Event& event) {
    const BindingColumn column = input.rebind_column;
    const auto code = column == BindingColumn::key ? key_code_of(event) : pad_code_of(event);
    // Asked before the code is used, since Escape is also a valid key code and would otherwise be
    // bound.
    if (capture_cancelled(event, column)) {
        input.rebind_action.reset();
    } else if (code) {
        binding_assign(input, *code);
    }
    // A key or pad button is kept even when it fits the other column, so a key pressed while a pad
    // control is wanted does nothing else. Plugging in a pad and quitting pass through.
    return code || event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN ||
           (event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat);
}

// Ordinary events.

void typing_key_handle(Input& input, SDL_Scancode key) {
    if (key == SDL_SCANCODE_ESCAPE) input.typing_escape = true;
    if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_RETURN) input.typing_confirm = true;
    if (key == SDL_SCANCODE_BACKSPACE) ++input.backspaces;
}

std::uint32_t arrow_direction(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_UP: return nav_up;
        case SDL_SCANCODE_DOWN: return nav_down;
        case SDL_SCANCODE_LEFT: return nav_left;
        case SDL_SCANCODE_RIGHT: return nav_right;
        default: return 0;
    }
}

void digit_handle(Input& input, int digit, bool shifted) {
    if (shifted) {
        input.digit_loadout = digit;
    } else {
        input.digit_slot = digit;
        input.digit_frame = digit;
    }
}

void key_handle(Input& input, const SDL_KeyboardEvent& event) {
    const SDL_Scancode key = event.scancode;
    if (!index_valid(key, key_count)) return;
    input.keys_latched[key] = true;
    // The keyboard's own repeat is the menu's.
    input.device_slots[keyboard_device].dirs_frame |= arrow_direction(key);
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9) {
        digit_handle(input, key - SDL_SCANCODE_1, (event.mod & SDL_KMOD_SHIFT) != 0);
    }
    if (event.repeat) return;
    // For a key that was down when the last tick ended, then released and pressed again, keys_prev
    // would still be true and key_pressed would miss the second press.
    input.keys_prev[key] = false;  // it has been up since the last tick, however briefly
    if (key == SDL_SCANCODE_RETURN) input.return_pressed = true;
    if (key == SDL_SCANCODE_F) input.fullscreen_request = !input.fullscreen_request;
}

void mouse_button_handle(Input& input, MouseButton button) {
    input.mouse_latched[index_of(button)] = true;
    if (button == MouseButton::left) input.left_click = true;
    if (button == MouseButton::right) input.right_click = true;
}

void pad_button_handle(Input& input, const SDL_GamepadButtonEvent& event) {
    for (InputDevice& pad : input.device_slots) {
        // A valid SDL joystick id is never 0, so empty slots do not match. Buttons beyond
        // pad_button_count are skipped before pad_button_bit shifts by them.
        if (pad.gamepad != event.which || event.button >= pad_button_count) continue;
        pad.pressed_frame |= pad_button_bit(event.button);
        pad.pressed_tick |= pad_button_bit(event.button);
    }
}

void event_handle(Input& input, Gamepads& gamepads, const SDL_Event& event) {
    switch (event.type) {
        case SDL_EVENT_QUIT: input.quit = true; break;
        case SDL_EVENT_KEY_DOWN:
            if (input.typing) {
                typing_key_handle(input, event.key.scancode);
            } else {
                key_handle(input, event.key);
            }
            break;
        case SDL_EVENT_TEXT_INPUT:
            // At most 63 bytes gather in a frame: with 60 there, 3 more fit, and at 63 the length
            // is 0. The size never passes the limit, so the subtraction cannot wrap.
            input.typed_text += std::string_view(event.text.text)
                                    .substr(0, max_typed_bytes - input.typed_text.size());
            break;
        case SDL_EVENT_MOUSE_MOTION:
            input.mouse_moved = true;
            input.device_slots[keyboard_device].aim_from_stick = false;
            break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
            mouse_button_handle(input, mouse_button_of(event.button));
            break;
        case SDL_EVENT_MOUSE_WHEEL:
            input.wheel_frame += event.wheel.y;
            input.wheel_tick += event.wheel.y;
            break;
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN: pad_button_handle(input, event.gbutton); break;
        case SDL_EVENT_GAMEPAD_ADDED: gamepad_add(input, gamepads, event.gdevice.which); break;
        case SDL_EVENT_GAMEPAD_REMOVED: gamepad_remove(input, gamepads, event.gdevice.which); break;
        default: break;
    }
}

// What is held now.

void keyboard_read(Input& input) {
    input.keys_now.reset();
    if (input.typing) return;
    int count = 0;
    const bool* keys = SDL_GetKeyboardState(&count);
    for (int key = 0; key < std::min(count, key_count); ++key) input.keys_now[key] = keys[key];
}

void mouse_read(Input& input, SDL_Window* window) {
    Vec2 pointer;
    const SDL_MouseButtonFlags buttons = SDL_GetMouseState(&pointer.x, &pointer.y);
    input.mouse_now[index_of(MouseButton::left)] = (buttons & SDL_BUTTON_LMASK) != 0;
    input.mouse_now[index_of(MouseButton::right)] = (buttons & SDL_BUTTON_RMASK) != 0;
    input.mouse_now[index_of(MouseButton::middle)] = (buttons & SDL_BUTTON_MMASK) != 0;

    int width = 0;
    int height = 0;
    // A window without area would make the aim NaN.
    if (!SDL_GetWindowSizeInPixels(window, &width, &height) || width <= 0 || height <= 0) return;
    const Box shown = letterbox_compute({to_float(width), to_float(height)});
    // SDL gives the pointer in window coordinates, but the letterbox is in pixels. With a density
    // of 2, x = 100 is pixel 200; if the picture starts at 40 and is 640 wide, that is (200 - 40)
    // / 640, a quarter of the canvas width.
    const Vec2 pixel = pointer * SDL_GetWindowPixelDensity(window);
    input.mouse_canvas = {(pixel.x - shown.x) / shown.w * canvas_size.x,
                          (pixel.y - shown.y) / shown.h * canvas_size.y};
}

/// What is held now will not count as a fresh press.
void held_presses_swallow(Input& input) {
    // key_pressed and mouse_pressed compare with these sets, action_pressed with held_at_tick_end,
    // so both kinds need the update. The controls still count as held.
    input.keys_prev = input.keys_now;
    input.mouse_prev = input.mouse_now;
    input.device_slots[keyboard_device].held_at_tick_end |= actions_held(input, keyboard_device);
}

/// The frame that captures a binding neither clicks nor moves through the menu.
void menu_input_drop(Input& input) {
    input.left_click = false;
    input.right_click = false;
    for (InputDevice& device : input.device_slots) device.dirs_frame = 0;
}

}  // namespace

void input_poll(Input& input, Gamepads& gamepads, const Seats& seats, SDL_Window* window) {
    const bool was_typing = input.typing;
    // Remembered for the whole poll, since binding_assign empties rebind_action midway and the
    // events after it must still be kept back.
    const bool capturing = input.rebind_action.has_value();
    const std::uint64_t now_ms = SDL_GetTicks();
    input.typing = SDL_TextInputActive(window);
    frame_begin(input);

    if (gamepads.test_pads.pads.empty()) test_pads_load(gamepads.test_pads);
    test_pads_play(gamepads.test_pads, static_cast<float>(now_ms) / SDL_MS_PER_SECOND);

    for (SDL_Event event; SDL_PollEvent(&event);) {
        if (!capturing || !capture_take(input, event)) event_handle(input, gamepads, event);
    }

    keyboard_read(input);
    mouse_read(input, window);
    // Claims settle before held_presses_swallow, whose actions_held counts the unclaimed pads for
    // device 0.
    claims_release_unseated(input, seats);
    gamepads_read(input, gamepads);
    // Merged in, not assigned, as key_handle has already put the arrow keys into device 0's
    // dirs_frame.
    for (InputDevice& device : input.device_slots) device.dirs_frame |= nav_repeat(device, now_ms);

    if (!input.typing && (was_typing || capturing)) held_presses_swallow(input);
    // Comes last, because nav_repeat above may have added directions that must be dropped too.
    if (capturing) menu_input_drop(input);
}
