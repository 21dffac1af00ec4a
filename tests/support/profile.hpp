// A game without a window or a menu: the world, the input and the profile, wired as in the program.
#pragma once

#include <string_view>

#include "input/frame.hpp"
#include "profile/context.hpp"
#include "profile/loadouts.hpp"
#include "profile/sandbox.hpp"
#include "profile/settings_text.hpp"
#include "sim/tick.hpp"
#include "world/items/loadout.hpp"

struct ProfileRig {
    Profile profile;
    Stats stats;
    Input input;
    World world;
    Seats seats;

    /// Starts as the game does with that settings file.
    explicit ProfileRig(std::string_view settings = "") {
        settings_read(context(), settings);
        world_init(world, 1);
        fighter_set_slot_counts(fighter(), profile.weapon_slots, profile.trinket_slots);
        sandbox_restore(profile, world, seats);
    }

    ProfileContext context() { return {profile, stats, input, world, seats}; }
    Fighter& fighter() { return local_fighter(seats, world); }

    /// One frame of one tick. True when a loadout began to be equipped.
    bool step() {
        fighter().input = frame_build(input, keyboard_device, fighter(), false, {});
        world.match.play_request = input.play_request;
        world_tick(world);
        input_tick_end(input);
        stats_update(stats, profile, world, seats, false);
        return loadout_equip(profile, input, world, seats);
    }
};
