/*
 * Turns button presses of gamepads into fighters, and takes those fighters away again, in the
 * offline sandbox only. A join sets three things that must agree: the fighter in the world, the
 * device in that slot's seat, and the claim on the device; `pads_leave` undoes all three. The
 * function for ticks reads `pressed_tick` and lets nobody join or leave while the Single Player
 * page is shown. The function for frames reads `pressed_frame` and lets pads join only up to the
 * player count of the rules.
 */
#include "ui/menu/pad_seats.hpp"

#include <algorithm>

#include "input/gamepads.hpp"
#include "online/session.hpp"
#include "sim/match/roster.hpp"
#include "sim/match/sandbox.hpp"
#include "ui/menu/menu_state.hpp"

namespace {

constexpr std::uint32_t back_button = pad_button_bit(SDL_GAMEPAD_BUTTON_BACK);
constexpr std::uint32_t claim_button = pad_button_bit(SDL_GAMEPAD_BUTTON_NORTH);

bool offline_sandbox(const UiContext& context) {
    return context.world.match.phase == MatchPhase::sandbox && !context.online.session.active;
}

bool rules_page_shown(const Menu& menu) {
    return menu.open && menu.tab == MenuTab::play && menu.play_page == PlayPage::single_player;
}

bool pad_free(const InputDevice& pad) {
    return pad.gamepad != 0 && !pad.claimed;
}

/// A match leaves only the first fighter behind.
void seats_trim(const UiContext& context) {
    PerFighter<int>& devices = context.seats.devices;
    std::fill(devices.begin() + context.world.count, devices.end(), no_device);
    // Takes the seats as its input, so the empty ones have to be cleared before it runs.
    claims_release_unseated(context.input, context.seats);
}

void pad_join(const UiContext& context, int device) {
    const int slot = match_add_fighter(context.world);
    // With no slot to give, it returns before the claim, so the gamepad stays free to try again.
    if (slot == no_slot) return;
    context.seats.devices[slot] = device;
    context.input.device_slots[device].claimed = true;
}

/// Removes each gamepad's fighter for which `leaves(slot, pad)` holds. The first is never one.
template <typename Predicate>
void pads_leave(const UiContext& context, Predicate leaves) {
    PerFighter<int>& devices = context.seats.devices;
    // Runs downwards because a removal moves the higher slots down by one. With slots 0 to 2,
    // removing 1 puts the old 2 in its place, and that one has been checked already; counting
    // upwards would skip it.
    for (int slot = context.world.count - 1; slot > 0; --slot) {
        if (devices[slot] < first_pad_device) continue;
        InputDevice& pad = context.input.device_slots[devices[slot]];
        if (!leaves(slot, pad)) continue;
        pad.claimed = false;
        pad.pressed_tick &= ~back_button;  // or the same press would join it again
        match_remove_fighter(context.world, slot);
        // Seats and fighters share slot numbers, so the seats must close the same gap.
        slots_close_gap(devices, slot, max_fighters);
        devices.back() = no_device;
    }
}

}  // namespace

void sandbox_pads_join(const UiContext& context) {
    if (!offline_sandbox(context)) return;
    seats_trim(context);
    if (rules_page_shown(context.menu)) return;  // Back is that page's, and only leaves

    pads_leave(context,
               [](int, const InputDevice& pad) { return (pad.pressed_tick & back_button) != 0; });
    for (int device = first_pad_device; device < device_count; ++device) {
        const InputDevice& pad = context.input.device_slots[device];
        if (pad_free(pad) && (pad.pressed_tick & back_button) != 0) pad_join(context, device);
    }
}

void rules_pads_claim(const UiContext& context) {
    if (!offline_sandbox(context)) return;
    const int players = context.world.match.rules.players;

    // With a player count of 2, slots 0 and 1 may stay and a pad in slot 2 leaves, since 2 >= 2.
    pads_leave(context, [players](int slot, const InputDevice& pad) {
        return slot >= players || (pad.pressed_frame & back_button) != 0;
    });
    for (int device = first_pad_device; device < device_count; ++device) {
        const InputDevice& pad = context.input.device_slots[device];
        const bool asks = pad_free(pad) && (pad.pressed_frame & claim_button) != 0;
        // The count is read anew for each pad: if two ask for one last place, the lower device
        // gets it.
        if (asks && context.world.count < players) pad_join(context, device);
    }
}
