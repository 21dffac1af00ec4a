/*
 * Opens and closes pads, works out who stands on which, and counts how long a group has been
 * ready. The state is shared through `Match`: `pads_update` writes `pad_joined`, `pad_members`
 * builds a group from it, and `pad_ready` weighs the group's votes in `pad_readied` against the
 * pad's rules. `pad_due` relies on the ticks counted by `pads_update`, which therefore has to run
 * once per tick.
 */
#include "sim/match/pads.hpp"

#include <algorithm>
#include <cstdint>

#include "sim/match/pad_placement.hpp"
#include "sim/match/roster.hpp"
#include "world/fighter/placement.hpp"
#include "world/projectile_list.hpp"

namespace {

constexpr float pad_margin = 3.0f;  // px beside and below a pad that still count as on it
constexpr int pad_due_ticks = ticks_per_second;

// An owner stays on the pad, and may only crouch and vote.
constexpr std::uint16_t pad_owner_buttons = action_bit(Action::down) | action_bit(Action::ready);

// Feet on the pad's floor are at exactly `pad.y + pad.h`, so without the margin below nobody
// standing there would count.
bool pad_holds(const Box& pad, Vec2 feet) {
    return feet.x >= pad.x - pad_margin && feet.x < pad.x + pad.w + pad_margin && feet.y >= pad.y &&
           feet.y < pad.y + pad.h + pad_margin;
}

int pad_under(const World& world, const Fighter& fighter) {
    if (!fighter.in_play) return no_slot;
    // Where two pads are close enough for their margins to overlap, the lower owner slot wins.
    for (int owner = 0; owner < world.count; ++owner) {
        const ReadyPad& pad = world.match.pads[owner];
        if (pad.active && pad_holds(pad.box, box_bottom_centre(fighter))) return owner;
    }
    return no_slot;
}

}  // namespace

void pad_open(World& world, int slot, const Rules& rules) {
    Match& match = world.match;
    ReadyPad& pad = match.pads[slot];
    // Replaces the whole entry, so ticks from an earlier pad do not carry over. The search below
    // needs the sanitised number of players.
    pad = {.rules = rules_sanitise(rules), .active = true};
    pad.box = pad_find_place(world, slot, pad.rules.players);
    // The place found may be some way from where the owner stood.
    fighter_place(world.fighters[slot], world, box_bottom_centre(pad.box));
    projectiles_erase_owner(world.projectiles, slot);
    match.pad_joined[slot] = slot;
    match.pad_readied[slot] = false;
    world.cues->sound_trigger(SoundId::equip);
}

// Others still have this pad in `pad_joined` until the next `pads_update`, which moves them off it
// and drops their votes.
void pad_close(Match& match, int slot) {
    match.pads[slot].active = false;
    match.pad_readied[slot] = false;
}

void pads_update(World& world) {
    Match& match = world.match;
    for (Fighter& fighter : world_fighters(world)) {
        const int slot = fighter.slot;
        const bool owner = match.pads[slot].active;
        if (owner) fighter.input.buttons &= pad_owner_buttons;
        // An owner belongs to its own pad wherever it stands; position decides for the others.
        const int pad = owner ? slot : pad_under(world, fighter);
        // A vote holds for one pad and its rules, so it is lost on stepping off or across to
        // another.
        if (pad != match.pad_joined[slot]) match.pad_readied[slot] = false;
        match.pad_joined[slot] = pad;
    }
    // Needs a second loop, because `pad_ready` reads the `pad_joined` of all fighters. A single
    // tick without readiness starts the count again.
    for (int pad = 0; pad < world.count; ++pad) {
        std::int32_t& ticks = match.pads[pad].ready_ticks;
        ticks = pad_ready(world, pad) ? ticks + 1 : 0;
    }
}

void pads_remove_slot(Match& match, int slot, int count) {
    // `count` is the number before the removal. When slot 1 of 4 leaves, entries 2 and 3 move down
    // and the stale entry 3 is cleared.
    slots_close_gap(match.pads, slot, count);
    slots_close_gap(match.forfeited, slot, count);
    match.pads[count - 1] = {};
    match.forfeited[count - 1] = false;

    // The next update works the groups out again.
    match.pad_joined.fill(no_slot);
    match.pad_readied = {};
}

PadGroup pad_members(const World& world, int pad) {
    PadGroup group = {.slots = {pad}, .size = 1};
    for (int slot = 0; slot < world.count; ++slot) {
        if (slot != pad && world.match.pad_joined[slot] == pad) group.slots[group.size++] = slot;
    }
    return group;
}

bool pad_ready(const World& world, int pad) {
    const Match& match = world.match;
    if (!match.pads[pad].active) return false;
    const PadGroup group = pad_members(world, pad);
    const auto readied = [&](int slot) -> bool { return match.pad_readied[slot]; };
    if (!std::ranges::all_of(group.members(), readied)) return false;
    const Rules& rules = match.pads[pad].rules;
    // With rules for four, four ready members pass, three pass if bots may fill up, and five do
    // not pass.
    return group.size == rules.players || (group.size < rules.players && rules.bot_fill);
}

bool pad_full(const World& world, int pad) {
    return pad_members(world, pad).size >= world.match.pads[pad].rules.players;
}

int pad_due(const World& world) {
    for (int pad = 0; pad < world.count; ++pad) {
        // Readiness is asked again because the ticks may be older than the latest vote or closing.
        if (pad_ready(world, pad) && world.match.pads[pad].ready_ticks >= pad_due_ticks) return pad;
    }
    return no_slot;
}
