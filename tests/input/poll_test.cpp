/*
 * Checks the path from SDL events and virtual gamepads to the frames that fighters act on. Two
 * clocks matter: poll() stands for one drawn frame and gathers events into the input, while tick()
 * builds a fighter's frame and uses up what was latched. Tests queue events first, then poll, then
 * tick, and vary that order to show that taps survive extra polls and act once. The seats decide
 * whether a gamepad drives its own fighter or shares the keyboard's. Rebinding, typing and
 * scripted gamepads pass through the same poll.
 */
#include "input/poll.hpp"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "base/array.hpp"
#include "input/frame.hpp"
#include "input/queries.hpp"

namespace {

/// SDL with a window that no display shows. Events and virtual gamepads take their real path.
class Devices : public testing::Test {
protected:
    void SetUp() override {
        // Hints have to be set before SDL_Init reads them. The override priority beats a video
        // driver chosen in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        // The window has no focus, and without this SDL would drop gamepad input.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // Leaves out the gamepads that are plugged into this computer.
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, "0x0000/0x0000");
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) << SDL_GetError();
        window = SDL_CreateWindow("", 1280, 1000, 0);
        // Takes in the events that SDL raises on starting, so that each test begins with an empty
        // queue.
        poll();
    }

    // Virtual pads are locals of the test bodies, so they are detached before SDL shuts down here.
    void TearDown() override { SDL_Quit(); }

    void poll() { input_poll(input, gamepads, seats, window); }

    InputFrame tick(int device = keyboard_device) {
        const InputFrame frame = frame_build(input, device, fighter, false, {});
        input_tick_end(input);
        return frame;
    }

    static void push(SDL_Event event) { SDL_PushEvent(&event); }

    // Sends only the press. A pushed event does not change SDL's own keyboard state, so the key
    // looks like a tap that was over before the poll.
    static void key(SDL_Scancode key, SDL_Keymod mod = 0, bool repeat = false) {
        push({.key = {.type = SDL_EVENT_KEY_DOWN, .scancode = key, .mod = mod, .repeat = repeat}});
    }

    static void click(Uint8 button) {
        push({.button = {.type = SDL_EVENT_MOUSE_BUTTON_DOWN, .button = button}});
    }

    static void wheel(float y) { push({.wheel = {.type = SDL_EVENT_MOUSE_WHEEL, .y = y}}); }

    // The poll lets the input open the new gamepad and give it a slot, so the pad is ready for use
    // on return.
    VirtualPad plug() {
        VirtualPad pad = virtual_pad_attach();
        poll();
        return pad;
    }

    void button(const VirtualPad& pad, SDL_GamepadButton button, bool down = true) {
        // SDL passes on a virtual button or axis only when it next updates its joysticks, which
        // the poll brings about.
        SDL_SetJoystickVirtualButton(pad.get(), button, down);
        poll();
    }

    void axis(const VirtualPad& pad, SDL_GamepadAxis axis, Sint16 value) {
        SDL_SetJoystickVirtualAxis(pad.get(), axis, value);
        poll();
    }

    // Records the claim on both sides, in the seat and in the device slot, so that it holds even
    // before the next poll.
    void claim(int device, int slot) {
        seats.devices[slot] = device;
        input.device_slots[device].claimed = true;
    }

    void capture(Action action, BindingColumn column) {
        input.rebind_action = action;
        input.rebind_column = column;
    }

    Binding binding(Action action) const { return input.bindings[index_of(action)]; }

    Input input;
    Gamepads gamepads;
    Seats seats;
    Fighter fighter;
    SDL_Window* window = nullptr;
};

// Five events reach one tick through two polls. The second poll finds nothing new and must not
// wipe the taps that still wait for their tick.
TEST_F(Devices, TapsBetweenTwoTicksActInExactlyOne) {
    fighter.weapon_count = 3;
    key(SDL_SCANCODE_SPACE);
    key(SDL_SCANCODE_LEFT);
    click(SDL_BUTTON_LEFT);
    wheel(1.0f);
    poll();
    poll();  // a frame without a tick

    const InputFrame frame = tick();
    EXPECT_EQ(frame.buttons, action_bit(Action::jump) | action_bit(Action::left) |
                                 action_bit(Action::attack) | action_bit(Action::previous_weapon));
    // The wheel selects the previous weapon, which from slot 0 of three wraps to slot 2.
    EXPECT_EQ(frame.weapon_slot, 2);
    EXPECT_EQ(tick().buttons, 0);
}

TEST_F(Devices, EveryTapOfAKeyIsAPressButItsRepeatsAreNot) {
    const auto pressed_after = [&](bool held_at_last_tick, bool repeat) {
        // Sets by hand what the last tick saw, since pushed events cannot hold a key down.
        input.keys_prev[SDL_SCANCODE_ESCAPE] = held_at_last_tick;
        key(SDL_SCANCODE_ESCAPE, 0, repeat);
        poll();
        const bool pressed = key_pressed(input, SDL_SCANCODE_ESCAPE);
        // Uses up the press, so that it cannot leak into the next case.
        tick();
        EXPECT_FALSE(key_pressed(input, SDL_SCANCODE_ESCAPE));
        return pressed;
    };
    EXPECT_TRUE(pressed_after(false, false));
    // A fresh press of a key that was down at the last tick means it was let go and pressed again
    // in between. Only the repeat flag tells this from a key that is simply held.
    EXPECT_TRUE(pressed_after(true, false));
    EXPECT_FALSE(pressed_after(true, true));
}

TEST_F(Devices, TheInterfaceSeesAFramesPressesEvenAfterItsTick) {
    key(SDL_SCANCODE_3);
    // With shift the digit picks a loadout and not a weapon. Both count from 0, so 3 gives 2 and 5
    // gives 4.
    key(SDL_SCANCODE_5, SDL_KMOD_RSHIFT);
    key(SDL_SCANCODE_DOWN, 0, true);
    key(SDL_SCANCODE_RETURN);
    key(SDL_SCANCODE_F);
    // The repeat must not undo the request made by the first press.
    key(SDL_SCANCODE_F, 0, true);
    click(SDL_BUTTON_RIGHT);
    poll();
    EXPECT_EQ(tick().weapon_slot, 2);
    // The tick above has used the weapon choice, but the interface draws later and still needs it.
    // These values last until the next poll.
    EXPECT_EQ(input.digit_frame, 2);
    EXPECT_EQ(input.digit_loadout, 4);
    EXPECT_EQ(nav_directions(input, keyboard_device), nav_down);
    EXPECT_TRUE(input.right_click && input.return_pressed && input.fullscreen_request);

    poll();
    EXPECT_EQ(input.digit_frame, no_slot);
    EXPECT_EQ(nav_directions(input, keyboard_device), 0U);
    EXPECT_FALSE(input.right_click || input.return_pressed || input.fullscreen_request);
}

TEST_F(Devices, TypingMakesTextAndNoActions) {
    // The text event holds only a pointer, so this string has to live until the poll has read it.
    const std::string flood(100, 'x');
    // While text input is on, keys count as typing, so D does not move the fighter and F does not
    // ask for fullscreen.
    SDL_StartTextInput(window);
    for (const SDL_Scancode typed : {SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_BACKSPACE,
                                     SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_RETURN}) {
        key(typed);
    }
    push({.text = {.type = SDL_EVENT_TEXT_INPUT, .text = "df"}});
    push({.text = {.type = SDL_EVENT_TEXT_INPUT, .text = flood.c_str()}});
    poll();

    // The text stops at 63 characters, so after "df" there is room for 61 more.
    EXPECT_EQ(input.typed_text, "df" + flood.substr(0, 61));
    EXPECT_EQ(input.backspaces, 2);
    EXPECT_TRUE(input.typing_confirm);
    EXPECT_FALSE(input.typing_escape || input.return_pressed || input.fullscreen_request);
    EXPECT_EQ(tick().buttons, 0);
}

TEST_F(Devices, ThePointerIsMappedThroughTheLetterbox) {
    // The canvas shows at twice its size, below a border of 140 pixels.
    SDL_WarpMouseInWindow(window, 200.0f, 240.0f);
    poll();
    // The border comes off before halving: 200 / 2 is 100, and (240 - 140) / 2 is 50.
    EXPECT_NEAR(input.mouse_canvas.x, 100.0f, 0.01f);
    EXPECT_NEAR(input.mouse_canvas.y, 50.0f, 0.01f);

    SDL_WarpMouseInWindow(window, 200.0f, 40.0f);
    poll();
    // A pointer in the border is not clamped: (40 - 140) / 2 is -50.
    EXPECT_NEAR(input.mouse_canvas.y, -50.0f, 0.01f);
}

TEST_F(Devices, ACaptureBindsTheFirstControlAndSwallowsTheRest) {
    capture(Action::jump, BindingColumn::key);
    click(SDL_BUTTON_X1);
    key(SDL_SCANCODE_D);
    click(SDL_BUTTON_LEFT);
    poll();

    EXPECT_EQ(binding_name(input, Action::jump), "Mouse Middle");
    EXPECT_TRUE(input.bindings_changed);
    // The key and the second click came in the same poll as the captured control, yet neither may
    // replace it or act in the game.
    EXPECT_FALSE(input.rebind_action || input.left_click);
    EXPECT_EQ(tick().buttons, 0);
}

TEST_F(Devices, EscapeOrBCancelsACapture) {
    const VirtualPad pad = plug();
    capture(Action::jump, BindingColumn::key);
    // A gamepad button does not fit the key column, so the capture goes on waiting.
    button(pad, SDL_GAMEPAD_BUTTON_NORTH);
    EXPECT_TRUE(input.rebind_action);
    button(pad, SDL_GAMEPAD_BUTTON_EAST);
    EXPECT_FALSE(input.rebind_action);
    // The press that cancelled must not reach the menu as well, where it could also close the
    // screen.
    EXPECT_EQ(pad_buttons_pressed(input, keyboard_device), 0U);

    capture(Action::jump, BindingColumn::pad);
    key(SDL_SCANCODE_ESCAPE);
    poll();
    EXPECT_FALSE(input.rebind_action || input.bindings_changed);
    // A cancelled capture leaves the bindings as they were and does not mark them as changed.
    EXPECT_EQ(input.bindings, bindings_default());
}

TEST_F(Devices, AStickPastHalfWayIsBoundWithoutTriggeringItsNewAction) {
    const VirtualPad pad = plug();
    capture(Action::menu, BindingColumn::pad);
    // A key cannot fill the gamepad column, so it is passed over.
    key(SDL_SCANCODE_K);
    // -16000 of 32768 is about 0.49, just short of half way. The -30000 below is about 0.92 and is
    // taken.
    axis(pad, SDL_GAMEPAD_AXIS_LEFTY, -16000);
    EXPECT_TRUE(input.rebind_action);

    axis(pad, SDL_GAMEPAD_AXIS_LEFTY, -30000);
    EXPECT_EQ(input_code_name(binding(Action::menu).pad_code, BindingColumn::pad), "L Stick Up");
    // The stick is still tilted when its new binding takes effect, so without this rule the menu
    // would open at once.
    EXPECT_FALSE(action_pressed(input, Action::menu));
    EXPECT_EQ(nav_directions(input, keyboard_device), 0U);
}

TEST_F(Devices, AGamepadPlaysForTheKeyboardUntilItIsClaimed) {
    const VirtualPad pad = plug();
    button(pad, SDL_GAMEPAD_BUTTON_SOUTH);
    // A tilt of about 0.15 is within the dead zone, so the names on screen stay those of the
    // keyboard. The next one, about 0.61, switches them to the gamepad.
    axis(pad, SDL_GAMEPAD_AXIS_RIGHTY, 5000);
    EXPECT_EQ(binding_name(input, Action::jump), "Space") << "inside the dead zone";
    axis(pad, SDL_GAMEPAD_AXIS_RIGHTY, -20000);
    EXPECT_EQ(binding_name(input, Action::jump), "A");
    EXPECT_TRUE(pad_button_latched(input, SDL_GAMEPAD_BUTTON_SOUTH));
    const InputFrame shared = tick();
    EXPECT_EQ(shared.buttons, action_bit(Action::jump));
    // The stick gives only a direction: though tilted about 0.61, it puts the aim a full 120 px
    // up.
    EXPECT_EQ(input_aim(shared), (Vec2{0.0f, -120.0f}));

    claim(1, 1);
    push({.motion = {.type = SDL_EVENT_MOUSE_MOTION}});
    key(SDL_SCANCODE_2);
    axis(pad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, SDL_JOYSTICK_AXIS_MAX);
    // The button is still down, but from the claim on it counts only for device 1.
    EXPECT_EQ(actions_held(input, keyboard_device), 0);
    EXPECT_EQ(binding_name(input, Action::jump), "Space");
    const InputFrame own = tick(1);
    EXPECT_EQ(own.buttons, action_bit(Action::jump) | action_bit(Action::attack));
    // Neither the mouse nor the digit key reaches a claimed gamepad, so its aim stays and no
    // weapon slot is chosen.
    EXPECT_EQ(input_aim(own), (Vec2{0.0f, -120.0f}));
    EXPECT_EQ(own.weapon_slot, no_slot);
}

TEST_F(Devices, AGamepadThatComesBackDrivesOnlyItsOwnFighter) {
    VirtualPad pad = plug();
    claim(1, 1);
    button(pad, SDL_GAMEPAD_BUTTON_SOUTH);
    // Unplugs the pad with its button down. No release event follows, so the slot itself has to
    // forget what was held.
    pad.reset();
    poll();
    EXPECT_EQ(tick(1).buttons, 0);

    pad = plug();
    button(pad, SDL_GAMEPAD_BUTTON_SOUTH);
    // The new pad lands in slot 1, which its seat still claims, so it drives that fighter at once
    // and not the keyboard's.
    EXPECT_TRUE(action_held(input, 1, Action::jump));
    EXPECT_FALSE(action_held(input, keyboard_device, Action::jump));

    // With the seat gone, the next poll frees the gamepad to play for the keyboard again.
    seats = {};
    poll();
    EXPECT_TRUE(action_held(input, keyboard_device, Action::jump));
}

TEST_F(Devices, AFifthGamepadIsIgnoredAndAFreedSlotIsReused) {
    // The list is filled from left to right, so pads[0] to pads[3] take device slots 1 to 4, slot
    // 0 being the keyboard's, and pads[4] finds none free.
    std::array<VirtualPad, 5> pads = {plug(), plug(), plug(), plug(), plug()};
    button(pads[4], SDL_GAMEPAD_BUTTON_SOUTH);
    EXPECT_EQ(tick().buttons, 0);

    pads[1].reset();
    poll();
    EXPECT_EQ(input.device_slots[2].gamepad, 0U);
    const VirtualPad late = plug();
    // The freed slot goes to the pad plugged in after it, not to the fifth one that was passed
    // over earlier.
    EXPECT_EQ(input.device_slots[2].gamepad, SDL_GetJoystickID(late.get()));
}

TEST_F(Devices, AScriptPlugsInItsPadsAndPlaysWhatIsDue) {
    // The process number keeps test runs at the same time from sharing a file.
    const std::string path = testing::TempDir() + "pads" + std::to_string(getpid());
    // Each line gives a time, a pad, a control, its number and a value. The stream is a temporary,
    // so the file is complete before the poll reads it.
    std::ofstream(path) << "0 1 button 0 1\r\n\n"
                           "0 0 axis 0 7.5\n"  // clamped, so right and not left
                           "0 2000000 button 0 1\n0 -1 button 0 1\n0 3 button 0\n0 0 axis 99 1\n"
                           "9999 1 button 0 0\n";
    setenv("MOX_TEST_PADS", path.c_str(), 1);
    poll();
    poll();
    // Cleared at once, or later tests in this process would plug in the scripted pads too.
    unsetenv("MOX_TEST_PADS");
    std::remove(path.c_str());

    // Only pads 0 and 1 have usable lines. The blank line, the impossible pad numbers, the missing
    // value and the unknown axis add nothing.
    EXPECT_EQ(gamepads.test_pads.pads.size(), 2U);
    EXPECT_EQ(actions_held(input, 1), action_bit(Action::right));
    // Script pad 1 is device 2. Its release is set for time 9999, which has not come yet, so jump
    // is still held.
    EXPECT_EQ(actions_held(input, 2), action_bit(Action::jump));
}

}  // namespace
