/*
 * Holds the table of actions with their texts and default controls, and checks and names the codes
 * that stand for controls. A code is a plain number whose meaning depends on its column: keys and
 * then mouse codes in one, gamepad buttons and then axis directions in the other. The check and
 * the naming therefore take the column along with the code. Naming does no checking of its own, so
 * codes from outside should pass `input_code_valid` first.
 */
#include "input/bindings.hpp"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>

#include "base/array.hpp"
#include "base/scalar.hpp"
#include "base/text.hpp"

// Mouse codes start at `key_count`, so a larger scancode range would run into them.
static_assert(key_count == SDL_SCANCODE_COUNT);
static_assert(pad_axis_count == SDL_GAMEPAD_AXIS_COUNT);
// `pad_read` casts each number below `pad_button_count` to an SDL button, so SDL must know them
// all, though it may know more.
static_assert(pad_button_count <= SDL_GAMEPAD_BUTTON_COUNT);

// Entries follow the order of `Action`, which indexes the table. A missing entry would still
// compile: it would be filled with action value 0 and no controls, and `bindings_default` would
// then wipe that action's defaults. Triggers use the positive direction because they rest at 0 and
// only rise.
constexpr std::array<ActionDef, action_count> action_table = {{
    {.action = Action::left,
     .name = "left",
     .label = "Move Left",
     .help = "Runs left.",
     .default_binding = {SDL_SCANCODE_A, axis_code(SDL_GAMEPAD_AXIS_LEFTX, false)}},
    {.action = Action::right,
     .name = "right",
     .label = "Move Right",
     .help = "Runs right.",
     .default_binding = {SDL_SCANCODE_D, axis_code(SDL_GAMEPAD_AXIS_LEFTX, true)}},
    {.action = Action::up,
     .name = "up",
     .label = "Up",
     .help = "Jumps. Held in the air, floats.\nOn a grapple, reels in.",
     .default_binding = {SDL_SCANCODE_W, axis_code(SDL_GAMEPAD_AXIS_LEFTY, false)}},
    {.action = Action::down,
     .name = "down",
     .label = "Down",
     .help = "Crouches, drops through\nplatforms and falls fast.\nOn a grapple, reels out.",
     .default_binding = {SDL_SCANCODE_S, axis_code(SDL_GAMEPAD_AXIS_LEFTY, true)}},
    {.action = Action::jump,
     .name = "jump",
     .label = "Jump",
     .help = "Jumps.",
     .default_binding = {SDL_SCANCODE_SPACE, SDL_GAMEPAD_BUTTON_SOUTH}},
    {.action = Action::attack,
     .name = "attack",
     .label = "Attack",
     .help = "Attacks with your weapon.",
     .default_binding = {code_mouse_left, axis_code(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, true)}},
    {.action = Action::charge,
     .name = "charge",
     .label = "Charge",
     .help = "Hold to charge a stronger\nattack, let go to unleash it.",
     .default_binding = {code_mouse_right, axis_code(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, true)}},
    {.action = Action::level_down,
     .name = "level_down",
     .label = "Level Down",
     .help = "Lowers your weapon's\nlevel in the sandbox.",
     .default_binding = {SDL_SCANCODE_Q, SDL_GAMEPAD_BUTTON_DPAD_LEFT}},
    {.action = Action::level_up,
     .name = "level_up",
     .label = "Level Up",
     .help = "Raises your weapon's\nlevel in the sandbox.",
     .default_binding = {SDL_SCANCODE_E, SDL_GAMEPAD_BUTTON_DPAD_RIGHT}},
    {.action = Action::ready,
     .name = "ready",
     .label = "Ready",
     .help = "Readies up for a round.\nIn the sandbox, resets you.",
     .default_binding = {SDL_SCANCODE_R, SDL_GAMEPAD_BUTTON_NORTH}},
    {.action = Action::next_weapon,
     .name = "next_weapon",
     .label = "Next Weapon",
     .help = "Switches to your\nnext weapon.",
     .default_binding = {code_wheel_down, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER}},
    {.action = Action::previous_weapon,
     .name = "previous_weapon",
     .label = "Previous Weapon",
     .help = "Switches to your\nprevious weapon.",
     .default_binding = {code_wheel_up, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER}},
    {.action = Action::menu,
     .name = "menu",
     .label = "Menu",
     .help = "Opens and closes the menu.",
     .default_binding = {SDL_SCANCODE_TAB, SDL_GAMEPAD_BUTTON_START}},
    {.action = Action::chat,
     .name = "chat",
     .label = "Chat",
     .help = "Opens chat.",
     .default_binding = {SDL_SCANCODE_T, code_unbound}},
}};

namespace {

// Indexed by `SDL_GamepadButton`, whose face buttons are named by position: south shows as A.
constexpr std::array button_names = {"A",          "B",          "X",          "Y",
                                     "Back",       "Guide",      "Start",      "L Stick",
                                     "R Stick",    "L Bumper",   "R Bumper",   "D-Pad Up",
                                     "D-Pad Down", "D-Pad Left", "D-Pad Right"};

// Two per axis, negative first, to match `axis_code`: the right trigger is axis 5, so pulling it
// is 100 + 2 * 5 + 1 = 111 and finds entry 11. A trigger moves one way only, so both its entries
// read the same.
constexpr std::array<const char*, 2 * pad_axis_count> axis_names = {
    "L Stick Left", "L Stick Right", "L Stick Up", "L Stick Down", "R Stick Left", "R Stick Right",
    "R Stick Up",   "R Stick Down",  "L Trigger",  "L Trigger",    "R Trigger",    "R Trigger"};

std::string pad_code_name(InputCode code) {
    // The remainder keeps a code past the last axis inside the table.
    if (code >= code_first_axis) return axis_names[(code - code_first_axis) % axis_names.size()];
    // Buttons 15 to 25 have no entry here and show as their number.
    if (code < std::ssize(button_names)) return button_names[code];
    return text_format("Button %d", code);
}

std::string key_code_name(InputCode code) {
    // SDL gives an empty name, not null, for a scancode without one, so a string can be built from
    // it.
    if (code < key_count) return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    switch (code) {
        case code_mouse_left: return "Mouse Left";
        case code_mouse_right: return "Mouse Right";
        case code_mouse_middle: return "Mouse Middle";
        case code_wheel_up: return "Wheel Up";
        // Stands for `code_wheel_down`, the last code that `input_code_valid` lets into the key
        // column.
        default: return "Wheel Down";
    }
}

}  // namespace

Bindings bindings_default() {
    Bindings bindings;
    for (const ActionDef& def : action_table) bindings[index_of(def.action)] = def.default_binding;
    return bindings;
}

// The same number can be right in one column and wrong in the other: 50 is a key, but for a
// gamepad it falls in the gap between the buttons (0 to 25) and the axis directions (100 to 111).
// Below 0, only `code_unbound` passes.
bool input_code_valid(InputCode code, BindingColumn column) {
    if (code < 0) return code == code_unbound;
    if (column == BindingColumn::key) return code <= code_wheel_down;
    return code < pad_button_count || index_valid(code - code_first_axis, 2 * pad_axis_count);
}

std::string input_code_name(InputCode code, BindingColumn column) {
    if (code < 0) return "-";
    return column == BindingColumn::pad ? pad_code_name(code) : key_code_name(code);
}
