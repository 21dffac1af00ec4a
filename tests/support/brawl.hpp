// Busy worlds that are the same in every run, for tests that need play and not a script.
#pragma once

#include <cstdint>

#include "support/world.hpp"

/// Eight bots with nine weapons and four trinkets each, some way into a fight.
inline World brawl_world(GameMode mode, std::uint32_t seed, int ticks) {
    Rules rules;
    rules_reset(rules, mode);
    rules.players = rule_players_range.max;
    rules.weapons.slots = max_item_slots;
    rules.trinkets.slots = 4;
    World world = picks_world(rules, 0, seed);
    match_end_picks(world);
    tick(world, ticks);
    return world;
}

/// Every human leans on the controls: a few times a second, new buttons, aim and command.
/// Nobody gives up, and Ready is rare, so that the fighting goes on.
inline void mash(World& world, std::uint32_t& rng) {
    constexpr std::uint16_t ready = action_bit(Action::ready);
    for (Fighter& fighter : world_fighters(world)) {
        if (fighter.is_bot || rng_pick(rng, 12) != 0) continue;
        InputFrame& input = fighter.input;
        input.aim_x = fighter.x + rng_range(rng, -200.0f, 200.0f);
        input.aim_y = fighter.y + rng_range(rng, -200.0f, 200.0f);
        input.buttons = static_cast<std::uint16_t>(rng_next(rng) & ~ready);
        if (rng_pick(rng, 20) == 0) input.buttons |= ready;
        input.weapon_slot = rng_pick(rng, 4 * max_item_slots) - 1;

        Command command = *command_unpack(rng_pick(rng, command_bits::max_word));
        if (command.op == CommandOp::forfeit) command.op = CommandOp::equip;
        if (command.op == CommandOp::equip) command.slot %= 3;
        input.command = command_pack(command);
    }
}
