/*
 * Checks how raw input state becomes the frame that a fighter acts on in one tick. The tests write
 * keys, buttons, latches and commands straight into an Input, without SDL events. The helper then
 * builds a frame and ends the tick, which uses up the latches and remembers what was held. Calling
 * it again therefore shows what carries over and what happens only once. The last test drives the
 * menu repeat with times of its own.
 */
#include "input/frame.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "input/gamepads.hpp"
#include "input/queries.hpp"

namespace {

InputFrame tick(Input& input, const Fighter& fighter = {}, bool blocked = false) {
    // The frame is built before the tick ends, because ending it clears what was latched. The last
    // argument is added to the mouse position: (1, 2) becomes an aim of (11, 22).
    const InputFrame frame = frame_build(input, keyboard_device, fighter, blocked, {10.0f, 20.0f});
    input_tick_end(input);
    return frame;
}

TEST(InputFrame, AnOpenMenuLetsOnlyAimCommandsAndReadyThrough) {
    Input input{.mouse_canvas = {1.0f, 2.0f}, .digit_slot = 1};
    input.keys_now[SDL_SCANCODE_D] = true;
    input.device_slots[keyboard_device].ready_latch = true;
    command_push(input, keyboard_device, 7);

    const InputFrame frame = tick(input, {}, true);
    EXPECT_EQ(input_aim(frame), (Vec2{11.0f, 22.0f}));
    EXPECT_EQ(frame.buttons, action_bit(Action::ready));
    EXPECT_EQ(frame.command, 7);
    EXPECT_EQ(frame.weapon_slot, no_slot);
    // D is still down, so it acts once the menu is closed, while the ready latch is gone after one
    // tick.
    EXPECT_EQ(tick(input).buttons, action_bit(Action::right));
}

TEST(InputFrame, CommandsArriveOneATickInOrderAndTheOverflowIsDropped) {
    Input input;
    // A command without a device is dropped and takes no place in the queue.
    command_push(input, no_device, 99);
    for (CommandWord word = 0; word < 20; ++word) command_push(input, keyboard_device, word);
    // The queue holds 16, so words 0 to 15 arrive and 16 to 19 are lost.
    for (CommandWord word = 0; word < 16; ++word) EXPECT_EQ(tick(input).command, word);
    EXPECT_EQ(tick(input).command, no_command);
}

TEST(InputFrame, WeaponSwitchingWrapsAndDoesNotRepeatWhileHeld) {
    Input input;
    Fighter fighter;
    fighter.weapon_count = 3;
    fighter.current_slot = 2;
    InputDevice& pad = input.device_slots[1];
    pad = {.gamepad = 1, .held = pad_button_bit(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER)};
    // Next from slot 2 of three wraps to 0. The button is still held in the second tick and must
    // not switch again.
    EXPECT_EQ(tick(input, fighter).weapon_slot, 0);
    EXPECT_EQ(tick(input, fighter).weapon_slot, no_slot);

    pad.held = 0;
    // A tick with the button up is needed before another press can count.
    tick(input, fighter);
    pad.held = ~0U;
    EXPECT_EQ(tick(input, fighter).weapon_slot, 1) << "previous wins over next";
}

TEST(InputFrame, AnUnboundActionIsNeverPressedButTheArrowsStillMove) {
    Input input{.bindings = {}, .wheel_tick = -1.0f};
    // With everything down and the wheel turned, only the fixed arrow keys may still act.
    input.keys_now.set();
    input.mouse_now.set();
    input.device_slots[1] = {.gamepad = 1, .axes = {1, 1, 1, 1, 1, 1}, .held = ~0U};
    EXPECT_FALSE(action_key_pressed(input, Action::chat));
    EXPECT_EQ(tick(input).buttons, action_bit(Action::left) | action_bit(Action::right) |
                                       action_bit(Action::up) | action_bit(Action::down));
}

TEST(InputFrame, AHeldKeyIsPressedOnceDespiteItsRepeats) {
    Input input;
    input.keys_now[SDL_SCANCODE_TAB] = true;
    EXPECT_TRUE(action_pressed(input, Action::menu) && action_key_pressed(input, Action::menu));
    tick(input);
    // Mimics a key repeat, which latches the key again while it was already down at the last tick.
    input.keys_latched[SDL_SCANCODE_TAB] = true;
    EXPECT_FALSE(action_pressed(input, Action::menu) || action_key_pressed(input, Action::menu));
}

TEST(MenuDirections, AHeldDirectionRepeatsAfterAPause) {
    InputDevice pad{.held = pad_button_bit(SDL_GAMEPAD_BUTTON_DPAD_DOWN)};
    std::vector<int> times;
    // In steps of 10 ms, the direction acts at once, again after 400 ms, and then every 90 ms.
    for (int now = 1000; now < 1600; now += 10) {
        if (nav_repeat(pad, now) == nav_down) times.push_back(now);
    }
    EXPECT_EQ(times, (std::vector{1000, 1400, 1490, 1580}));
}

}  // namespace
