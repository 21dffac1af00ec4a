/*
 * Turns a device's state into its fighter's input for one tick and then resets what belonged to
 * that tick. `frame_build` consumes a queued command and the Ready latch, so a frame that goes
 * unused has to return them through `frame_give_back`. `input_tick_end` must come after the tick's
 * frames are built, because it clears the presses they read and records the held buttons for the
 * next comparison.
 */
#include "input/frame.hpp"

#include <algorithm>

#include "base/box.hpp"
#include "input/queries.hpp"

namespace {

// A stick gives only a direction, so it aims at a point this far from the fighter.
constexpr float stick_aim_distance = 120.0f;  // px

CommandWord command_pop(InputDevice& device) {
    if (device.command_count == 0) return no_command;
    const CommandWord oldest = device.commands.front();
    std::shift_left(device.commands.begin(), device.commands.end(), 1);
    --device.command_count;
    return oldest;
}

int weapon_slot_request(const Input& input, int device, const Fighter& fighter,
                        std::uint16_t held) {
    // Only buttons that were up at the end of the last tick count, so holding one switches weapon
    // once.
    const int pressed = held & ~input.device_slots[device].held_at_tick_end;
    const int count = fighter.weapon_count;
    if (count > 0 && (pressed & action_bit(Action::previous_weapon)) != 0) {
        // Adding `count` keeps the sum from going below 0: from slot 0 of 3 it gives slot 2.
        return (fighter.current_slot + count - 1) % count;
    }
    if (count > 0 && (pressed & action_bit(Action::next_weapon)) != 0) {
        return (fighter.current_slot + 1) % count;
    }
    return device == keyboard_device ? input.digit_slot : no_slot;
}

}  // namespace

Vec2 aim_point(const Input& input, int device, Vec2 camera, Vec2 fighter_centre) {
    const InputDevice& source = input.device_slots[device];
    if (device == keyboard_device && !source.aim_from_stick) return input.mouse_canvas + camera;
    return fighter_centre + source.aim_dir * stick_aim_distance;
}

InputFrame frame_build(Input& input, int device, const Fighter& fighter, bool blocked,
                       Vec2 camera) {
    InputDevice& source = input.device_slots[device];
    InputFrame frame;
    input_set_aim(frame, aim_point(input, device, camera, box_centre(fighter)));
    // Taken whether or not the frame is blocked, so commands get through while a menu is open.
    frame.command = command_pop(source);

    frame.buttons = actions_held(input, device);
    if (blocked) {
        frame.buttons &= action_bit(Action::ready);
    } else {
        frame.weapon_slot = weapon_slot_request(input, device, fighter, frame.buttons);
    }
    // Added after the mask above, so a latched Ready press passes in a blocked frame too.
    if (source.ready_latch) frame.buttons |= action_bit(Action::ready);
    source.ready_latch = false;
    return frame;
}

void frame_give_back(Input& input, int device, const InputFrame& frame) {
    InputDevice& source = input.device_slots[device];
    if ((frame.buttons & action_bit(Action::ready)) != 0) source.ready_latch = true;
    if (frame.command == no_command) return;
    // The command goes back to the front to keep its turn. If the queue has filled up meanwhile,
    // the shift drops the newest one.
    std::shift_right(source.commands.begin(), source.commands.end(), 1);
    source.commands.front() = frame.command;
    source.command_count = std::min(source.command_count + 1, max_queued_commands);
}

void input_tick_end(Input& input) {
    // Device 0 goes first: it reads the latches of the unclaimed gamepads.
    for (int device = 0; device < device_count; ++device) {
        input.device_slots[device].held_at_tick_end = actions_held(input, device);
        input.device_slots[device].pressed_tick = 0;
    }
    input.keys_prev = input.keys_now;
    input.keys_latched.reset();
    input.mouse_prev = input.mouse_now;
    input.mouse_latched.reset();
    input.play_request = false;
    input.wheel_tick = 0.0f;
    input.digit_slot = no_slot;
}
