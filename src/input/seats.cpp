/*
 * Tells which fighters people at this machine play, by joining the device assigned to a slot with
 * the world's fighters; the count and the list both rest on is_local_human.
 */
#include "input/seats.hpp"

#include <algorithm>

#include "base/scalar.hpp"

bool is_local_human(const Seats& seats, const World& world, int slot) {
    // The index check comes first, as it guards both array reads.
    return index_valid(slot, world.count) && seats.devices[slot] != no_device &&
           !world.fighters[slot].is_bot;
}

int local_human_count(const Seats& seats, const World& world) {
    int count = 0;
    for (int slot = 0; slot < world.count; ++slot) count += is_local_human(seats, world, slot);
    return count;
}

std::vector<int> local_humans(const Seats& seats, const World& world) {
    std::vector<int> slots;
    for (int slot = 0; slot < world.count; ++slot) {
        if (is_local_human(seats, world, slot)) slots.push_back(slot);
    }
    return slots;
}

bool device_seated(const Seats& seats, int device) {
    return std::ranges::find(seats.devices, device) != seats.devices.end();
}
