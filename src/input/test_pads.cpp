/*
 * Replays a text script through virtual SDL gamepads. test_pads_load parses the script into a
 * queue and attaches the pads, then test_pads_play takes events from the front as their time comes
 * and sets the pad's state, which SDL reports like real input. A pad's number in the script is its
 * index in the pads vector, so loading must come before playing. Both attaching and detaching need
 * SDL's joystick subsystem to be running.
 */
#include "input/test_pads.hpp"

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "base/file.hpp"
#include "base/scalar.hpp"
#include "base/text.hpp"
#include "input/bindings.hpp"

namespace {

std::optional<TestPadEvent> event_parse(const std::string& line) {
    TestPadEvent event;
    char element[64];
    // A line such as "1.5 0 axis 1 -1" fills all five fields. The widths keep the word inside its
    // 64 bytes and the integers within range.
    const int fields = std::sscanf(line.c_str(), "%f %9d %63s %9d %f", &event.time, &event.pad,
                                   element, &event.code, &event.value);
    if (fields != 5 || !index_valid(event.pad, max_test_pads)) return std::nullopt;
    // A NaN time would never be due and would hold up the queue, and std::clamp would pass on a
    // NaN value.
    if (std::isnan(event.time) || std::isnan(event.value)) return std::nullopt;
    event.is_axis = std::string_view(element) == "axis";
    event.value = std::clamp(event.value, -1.0f, 1.0f);
    return event;
}

void event_play(SDL_Joystick* pad, const TestPadEvent& event) {
    if (event.is_axis) {
        const auto raw = static_cast<Sint16>(event.value * SDL_JOYSTICK_AXIS_MAX);
        SDL_SetJoystickVirtualAxis(pad, event.code, raw);
    } else {
        SDL_SetJoystickVirtualButton(pad, event.code, event.value > 0.0f);
    }
}

}  // namespace

void VirtualPadDetach::operator()(SDL_Joystick* pad) const {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return;  // SDL_Quit has done it
    // The id is read from the handle, so detaching has to come before closing.
    SDL_DetachVirtualJoystick(SDL_GetJoystickID(pad));
    SDL_CloseJoystick(pad);
}

VirtualPad virtual_pad_attach() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return nullptr;
    SDL_VirtualJoystickDesc description;
    SDL_INIT_INTERFACE(&description);
    description.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    description.naxes = pad_axis_count;
    description.nbuttons = pad_button_count;
    description.axis_mask = (1U << pad_axis_count) - 1;
    description.button_mask = (1U << pad_button_count) - 1;
    description.name = "Test Pad";
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&description);
    return VirtualPad(id != 0 ? SDL_OpenJoystick(id) : nullptr);
}

std::deque<TestPadEvent> test_pads_parse(std::string_view script) {
    std::deque<TestPadEvent> events;
    for (const std::string_view line : text_lines(script)) {
        if (const auto event = event_parse(std::string(line))) events.push_back(*event);
    }
    return events;
}

void test_pads_load(TestPads& test_pads) {
    const std::optional<std::string_view> path = environment_text("MOX_TEST_PADS");
    const std::optional<std::string> script = path ? file_read(std::string(*path)) : std::nullopt;
    if (!script) return;

    // A test's window seldom has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    test_pads.events = test_pads_parse(*script);
    for (const TestPadEvent& event : test_pads.events) {
        // Fills the gaps: a script that uses only pad 2 attaches 0, 1 and 2. A failed attach
        // leaves a null entry, which keeps later numbers right.
        while (std::ssize(test_pads.pads) <= event.pad) {
            test_pads.pads.push_back(virtual_pad_attach());
        }
    }
}

void test_pads_play(TestPads& test_pads, float now) {
    std::deque<TestPadEvent>& events = test_pads.events;
    for (; !events.empty() && events.front().time <= now; events.pop_front()) {
        const TestPadEvent& event = events.front();
        if (event.pad < std::ssize(test_pads.pads) && test_pads.pads[event.pad]) {
            event_play(test_pads.pads[event.pad].get(), event);
        }
    }
}
