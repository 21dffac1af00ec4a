// The program's whole view of the keyboard, the mouse and the gamepads: plain, copyable data.
// Frames and ticks run at different rates, so a press is recorded twice: for the frame, which the
// interface reads while it draws, and latched for the next tick, so that no tap is lost.
#pragma once

#include <SDL3/SDL_gamepad.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>

#include "base/vec2.hpp"
#include "input/bindings.hpp"
#include "world/command_word.hpp"
#include "world/input_frame.hpp"
#include "world/limits.hpp"

// Device 0 is the keyboard, the mouse and every gamepad that no player has claimed. Each of the
// others is one gamepad.
constexpr int no_device = -1;
constexpr int keyboard_device = 0;
constexpr int first_pad_device = 1;
constexpr int device_count = 5;

constexpr int max_queued_commands = 16;

/// Menu directions, as bits.
enum : std::uint32_t { nav_up = 1, nav_down = 2, nav_left = 4, nav_right = 8 };

enum class MouseButton { left, right, middle };

constexpr int mouse_button_count = 3;

using KeySet = std::bitset<key_count>;             ///< by `SDL_Scancode`
using MouseSet = std::bitset<mouse_button_count>;  ///< by `MouseButton`

/// The bit of an `SDL_GamepadButton` in a device's button sets.
constexpr std::uint32_t pad_button_bit(int button) {
    return 1U << button;
}

struct InputDevice {
    SDL_JoystickID gamepad = 0;  ///< 0 when there is none; `Gamepads` owns the handle
    bool claimed = false;        ///< it drives a fighter of its own and no longer feeds device 0

    std::array<float, pad_axis_count> axes{};  ///< -1..1, by `SDL_GamepadAxis`
    std::uint32_t held = 0;                    ///< buttons down now
    std::uint32_t pressed_frame = 0;           ///< buttons that went down in this frame
    std::uint32_t pressed_tick = 0;            ///< buttons that went down since the last tick
    std::uint16_t held_at_tick_end = 0;        ///< the `action_bit` of each action

    Vec2 aim_dir{1.0f, 0.0f};     ///< where the right stick last pointed
    bool aim_from_stick = false;  ///< device 0 loses it when the mouse moves

    std::uint32_t dirs_held = 0;    ///< menu directions held at the last poll
    std::uint32_t dirs_frame = 0;   ///< menu directions pressed or repeated in this frame
    std::uint64_t next_repeat = 0;  ///< ms; when a held direction repeats

    std::array<CommandWord, max_queued_commands> commands{};  ///< oldest first
    int command_count = 0;
    bool ready_latch = false;  ///< the interface presses Ready in the next `InputFrame`
};

struct Input {
    Bindings bindings = bindings_default();
    std::array<InputDevice, device_count> device_slots{};
    float dead_zone = 0.3f;  ///< how far the right stick leans before it aims

    // As of the last poll.
    KeySet keys_now;  ///< empty while typing
    MouseSet mouse_now;
    Vec2 mouse_canvas;    ///< canvas px; beyond the canvas in the window's black border
    bool typing = false;  ///< SDL's text input is on: keys make text, not actions

    // What happened in this frame.
    bool mouse_moved = false;
    bool left_click = false;
    bool right_click = false;
    float wheel_frame = 0.0f;
    bool return_pressed = false;      ///< not while typing
    int digit_frame = no_slot;        ///< 0..8 for the keys 1 to 9
    bool fullscreen_request = false;  ///< F was pressed
    std::string typed_text;           ///< UTF-8
    int backspaces = 0;
    bool typing_confirm = false;  ///< Return or Escape, while typing
    bool typing_escape = false;

    // What happened since the last tick ended, and what was held then.
    KeySet keys_latched;
    KeySet keys_prev;
    MouseSet mouse_latched;
    MouseSet mouse_prev;
    float wheel_tick = 0.0f;
    int digit_slot = no_slot;   ///< 0..8 for the keys 1 to 9
    bool play_request = false;  ///< the Play button asks for a match

    // Kept until someone acts on them.
    int digit_loadout = no_slot;          ///< 0..8 for Shift with the keys 1 to 9
    std::optional<Action> rebind_action;  ///< set it, and the next control pressed is bound to it
    BindingColumn rebind_column = BindingColumn::key;
    bool bindings_changed = false;
    bool quit = false;
};

/// Whether what happens in that device slot counts for `device`: it does for the slot itself and,
/// until a player claims it, for the keyboard's.
constexpr bool device_feeds(const Input& input, int slot, int device) {
    return slot == device || (device == keyboard_device && !input.device_slots[slot].claimed);
}

/// Queues a word for the fighter that the device drives; each tick takes one. It is dropped when
/// the queue is full or the device is `no_device`.
void command_push(Input& input, int device, CommandWord word);

inline void command_push(Input& input, int device, const Command& command) {
    command_push(input, device, command_pack(command));
}

/// The name of the action's control on whatever the keyboard player last aimed with.
std::string binding_name(const Input& input, Action action);
