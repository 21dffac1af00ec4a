/*
 * Chooses which fighter to follow for someone who spectates or is out of the round, and names that
 * fighter in a banner. Each tick reads the switch keys, then either drops the target, replaces one
 * that is no longer in play, or moves to a neighbour on request. The target lives in the HUD
 * state, where no_slot means that nobody is followed, and the banner depends on it alone.
 */
#include "ui/hud/spectate.hpp"

#include <utility>

#include "input/queries.hpp"
#include "online/members.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/players/names.hpp"
#include "ui/hud/style.hpp"
#include "ui/menu/menu_state.hpp"

namespace {

constexpr float banner_y = 324.0f;

/// 1 for the next fighter, -1 for the previous one, else 0.
int switch_direction_read(const UiContext& context) {
    // A spectator's local slot stands for no real seat, so the keyboard is read instead of the
    // seat's device.
    const int device =
        local_spectating(context.online) ? keyboard_device : local_device(context.seats);
    const auto pressed = [&](Action action, bool& latch) {
        const bool held = device != no_device && action_held(context.input, device, action);
        // True only on the tick in which the key goes down. The exchange must run whether or not
        // the key is held, since it also stores the release.
        return !std::exchange(latch, held) && held;
    };
    SpectateLatches& latches = context.hud.spectate_latches;
    const bool left = pressed(Action::left, latches.left);
    const bool right = pressed(Action::right, latches.right);
    const bool attack = pressed(Action::attack, latches.attack);
    // Right and attack together still count as one step, and left along with either cancels out to
    // 0.
    return static_cast<int>(right || attack) - static_cast<int>(left);
}

bool following_wanted(const UiContext& context) {
    if (local_spectating(context.online)) return true;
    const MatchPhase phase = context.world.match.phase;
    // With other people at the same screen nobody is followed, even if the local fighter is out.
    return (phase == MatchPhase::fight || phase == MatchPhase::round_over) &&
           local_human_count(context.seats, context.world) == 1 && !local_fighter(context).in_play;
}

/// The player's own fighter needs no exception: nobody is followed while it is in play.
bool target_valid(const World& world, int slot) {
    return index_valid(slot, world.count) && world.fighters[slot].in_play;
}

/// The nearest fighter in play in that direction, or `no_slot`.
int target_next(const World& world, int slot, int direction) {
    for (int step = 0; step < world.count; ++step) {
        // Adding the count keeps a step left from slot 0 from going negative: with 4 fighters it
        // lands on 3. The last step comes back to the starting slot, so a sole survivor is found
        // again.
        slot = (slot + direction + world.count) % world.count;
        if (target_valid(world, slot)) return slot;
    }
    return no_slot;
}

/// Whom to watch in place of a fighter: if possible, whoever took it out.
int target_successor(const World& world, int slot) {
    // The attacker may be no valid slot, or out of play itself; then the next fighter in slot
    // order serves.
    const int attacker = world.fighters[slot].last_attacker;
    return target_valid(world, attacker) ? attacker : target_next(world, slot, 1);
}

}  // namespace

void spectate_update(const UiContext& context) {
    const World& world = context.world;
    // Read on every tick, even when unused, to keep the latches current. Otherwise a key held from
    // the fight would count as a fresh press once following begins.
    const int direction = switch_direction_read(context);
    int& target = context.hud.spectate_target;
    if (!following_wanted(context)) {
        target = no_slot;
    } else if (!target_valid(world, target)) {
        // With no target yet, the search starts from the local fighter, so the first one shown is
        // whoever took the player out, if still in play.
        target = target_successor(world, target == no_slot ? context.seats.local_slot : target);
    } else if (direction != 0 && !context.menu.open) {
        target = target_next(world, target, direction);
        select_sound(context);
    }
}

void spectating_banner_draw(const UiContext& context) {
    const int target = context.hud.spectate_target;
    if (target == no_slot) return;
    const std::string keys = binding_name(context.input, Action::left) + " / " +
                             binding_name(context.input, Action::right);
    centered_text_draw(context, "Spectating " + player_display_name(context, target), banner_y,
                       1.0f, fighter_full_color(viewpoint(context), target));
    centered_text_draw(context, keys + ": Switch", banner_y + hud_row, 1.0f, context.ui.dim_color);
}
