// Who at this machine plays which fighter.
#pragma once

#include <vector>

#include "base/array.hpp"
#include "input/input.hpp"
#include "world/world.hpp"

/// One player, on the keyboard, in the given fighter slot; nobody for `no_slot`.
constexpr PerFighter<int> devices_for_one_player(int slot) {
    PerFighter<int> devices = array_filled<int, max_fighters>(no_device);
    if (slot != no_slot) devices[slot] = keyboard_device;
    return devices;
}

struct Seats {
    PerFighter<int> devices = devices_for_one_player(0);  ///< what drives each fighter
    int local_slot = 0;  ///< the player's own fighter; 0 with `no_device` while they have none
};

/// The seats of online play: the player has that fighter, or only watches for `no_slot`.
constexpr Seats seats_for_one_player(int slot) {
    return {.devices = devices_for_one_player(slot), .local_slot = slot == no_slot ? 0 : slot};
}

/// `no_device` while the player has no fighter.
constexpr int local_device(const Seats& seats) {
    return seats.devices[seats.local_slot];
}

inline Fighter& local_fighter(const Seats& seats, World& world) {
    return world.fighters[seats.local_slot];
}

inline const Fighter& local_fighter(const Seats& seats, const World& world) {
    return world.fighters[seats.local_slot];
}

/// Whether someone at this machine plays that slot: it is in use, has a device and is no bot.
bool is_local_human(const Seats& seats, const World& world, int slot);

int local_human_count(const Seats& seats, const World& world);

/// Their slots, in order.
std::vector<int> local_humans(const Seats& seats, const World& world);

/// Whether any fighter slot names that device.
bool device_seated(const Seats& seats, int device);
