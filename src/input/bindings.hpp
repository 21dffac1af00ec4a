// Which key and which gamepad control stand for each action, and what they are all called.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "world/input_frame.hpp"

/// A control, as the settings file stores it. In the key column it is an `SDL_Scancode` or one of
/// the mouse codes below; in the pad column an `SDL_GamepadButton` or an `axis_code`.
using InputCode = int;

constexpr InputCode code_unbound = -1;

constexpr int key_count = 512;
constexpr InputCode code_mouse_left = key_count;
constexpr InputCode code_mouse_right = 513;
constexpr InputCode code_mouse_middle = 514;
constexpr InputCode code_wheel_up = 515;
constexpr InputCode code_wheel_down = 516;

constexpr int pad_button_count = 26;
constexpr int pad_axis_count = 6;
constexpr InputCode code_first_axis = 100;

/// One direction of an `SDL_GamepadAxis`. Right, down and a pulled trigger are positive.
constexpr InputCode axis_code(int axis, bool positive) {
    return code_first_axis + 2 * axis + (positive ? 1 : 0);
}

enum class BindingColumn { key, pad };

struct Binding {
    InputCode key_code = code_unbound;
    InputCode pad_code = code_unbound;

    friend bool operator==(Binding, Binding) = default;
};

/// By `Action`.
using Bindings = std::array<Binding, action_count>;

constexpr InputCode& binding_code(Binding& binding, BindingColumn column) {
    return column == BindingColumn::pad ? binding.pad_code : binding.key_code;
}

struct ActionDef {
    Action action;
    std::string_view name;   ///< in the settings file
    std::string_view label;  ///< on the controls page
    std::string_view help;
    Binding default_binding;
};

/// By `Action`.
extern const std::array<ActionDef, action_count> action_table;

Bindings bindings_default();

/// Whether the code is `code_unbound` or names a control of that column.
bool input_code_valid(InputCode code, BindingColumn column);

/// What the player sees for a code: "Space", "L Trigger", or "-" when it is unbound.
std::string input_code_name(InputCode code, BindingColumn column);
