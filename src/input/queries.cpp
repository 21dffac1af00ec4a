/*
 * Answers questions by combining the state of the last poll with the latches gathered since the
 * last tick ended. A binding's code picks its source by range: below 0 it is unbound, then come
 * keys, mouse buttons and the wheel. Held actions accept either state or latch, whereas the
 * pressed queries also look at what was down when the last tick ended, or rely on a latch alone.
 * Device 0 gathers the pads that device_feeds grants it, through action_held or bits_merged.
 */
#include "input/queries.hpp"

#include "base/array.hpp"
#include "base/scalar.hpp"

namespace {

// How far a stick or trigger must go to count as a button.
constexpr float axis_threshold = 0.5f;

/// The arrows always move, whatever else is bound.
InputCode arrow_key(Action action) {
    switch (action) {
        case Action::left: return SDL_SCANCODE_LEFT;
        case Action::right: return SDL_SCANCODE_RIGHT;
        case Action::up: return SDL_SCANCODE_UP;
        case Action::down: return SDL_SCANCODE_DOWN;
        default: return code_unbound;
    }
}

bool wheel_turned(const Input& input, InputCode code) {
    return code == code_wheel_up ? input.wheel_tick > 0.0f : input.wheel_tick < 0.0f;
}

bool code_held(const Input& input, InputCode code) {
    if (code < 0) return false;
    if (code < key_count) return input.keys_now[code] || input.keys_latched[code];
    if (code < code_wheel_up) {
        return (input.mouse_now | input.mouse_latched)[code - code_mouse_left];
    }
    return wheel_turned(input, code);
}

bool pad_code_held(const InputDevice& pad, InputCode code) {
    if (pad.gamepad == 0 || code < 0) return false;
    if (code < pad_button_count) return ((pad.held | pad.pressed_tick) & pad_button_bit(code)) != 0;

    // Two codes for each axis, negative then positive: direction 3 is axis 1 above 0.5, direction
    // 2 the same axis below -0.5.
    const int direction = code - code_first_axis;
    if (!index_valid(direction, 2 * pad_axis_count)) return false;
    const float value = pad.axes[direction / 2];
    return direction % 2 == 1 ? value > axis_threshold : value < -axis_threshold;
}

/// One set of bits, gathered from every slot that feeds the device.
std::uint32_t bits_merged(const Input& input, int device, std::uint32_t InputDevice::*set) {
    std::uint32_t bits = 0;
    for (int slot = 0; slot < device_count; ++slot) {
        if (device_feeds(input, slot, device)) bits |= input.device_slots[slot].*set;
    }
    return bits;
}

}  // namespace

bool action_held(const Input& input, int device, Action action) {
    const Binding& binding = input.bindings[index_of(action)];
    // The keyboard and mouse belong to device 0 alone; a pad such as device 2 is answered by its
    // own slot in the loop below.
    if (device == keyboard_device &&
        (code_held(input, binding.key_code) || code_held(input, arrow_key(action)))) {
        return true;
    }
    for (int slot = first_pad_device; slot < device_count; ++slot) {
        if (device_feeds(input, slot, device) &&
            pad_code_held(input.device_slots[slot], binding.pad_code)) {
            return true;
        }
    }
    return false;
}

std::uint16_t actions_held(const Input& input, int device) {
    std::uint16_t bits = 0;
    for (const ActionDef& def : action_table) {
        if (action_held(input, device, def.action)) bits |= action_bit(def.action);
    }
    return bits;
}

bool action_pressed(const Input& input, Action action) {
    // Compares actions, not controls: pressing an arrow while the bound key already held the
    // action at the tick's end is no new press.
    return action_held(input, keyboard_device, action) &&
           (input.device_slots[keyboard_device].held_at_tick_end & action_bit(action)) == 0;
}

bool action_key_pressed(const Input& input, Action action) {
    const InputCode code = input.bindings[index_of(action)].key_code;
    if (code < 0) return false;
    if (code < key_count) return key_pressed(input, static_cast<SDL_Scancode>(code));
    if (code < code_wheel_up) {
        return mouse_pressed(input, static_cast<MouseButton>(code - code_mouse_left));
    }
    // There is no earlier state to compare: a turn since the last tick is the press itself.
    return wheel_turned(input, code);
}

bool key_pressed(const Input& input, SDL_Scancode key) {
    // The latch alone would not do, since key_handle sets it for repeats as well; keys_prev tells
    // a held key from a new press.
    return code_held(input, key) && !input.keys_prev[key];
}

bool mouse_down(const Input& input, MouseButton button) {
    return input.mouse_now[index_of(button)];
}

bool mouse_pressed(const Input& input, MouseButton button) {
    // Mouse buttons do not repeat, so a latched one is a new press even if the last tick ended
    // with it down.
    return ((input.mouse_now & ~input.mouse_prev) | input.mouse_latched)[index_of(button)];
}

bool pad_button_latched(const Input& input, SDL_GamepadButton button) {
    const std::uint32_t buttons = bits_merged(input, keyboard_device, &InputDevice::pressed_tick);
    return (buttons & pad_button_bit(button)) != 0;
}

std::uint32_t nav_directions(const Input& input, int device) {
    return bits_merged(input, device, &InputDevice::dirs_frame);
}

std::uint32_t pad_buttons_pressed(const Input& input, int device) {
    return bits_merged(input, device, &InputDevice::pressed_frame);
}

bool pad_button_pressed(const Input& input, int device, SDL_GamepadButton button) {
    return (pad_buttons_pressed(input, device) & pad_button_bit(button)) != 0;
}
