// Ready pads: a member opens one in the sandbox, others step onto it, and once the whole group is
// ready the server starts their match. A pad is known by its owner's slot.
#pragma once

#include <cstddef>
#include <span>

#include "world/world.hpp"

/// The slots of the fighters on a pad: its owner, then the others in slot order.
struct PadGroup {
    PerFighter<int> slots{};
    int size = 0;

    std::span<const int> members() const& {
        return std::span(slots).first(static_cast<std::size_t>(size));
    }
    std::span<const int> members() const&& = delete;  // it would outlive the group
};

/// Lays a pad on the nearest floor that has room, and puts its owner on it.
void pad_open(World& world, int slot, const Rules& rules);

void pad_close(Match& match, int slot);

/// Every sandbox tick: works out who stands on which pad, and for how long each has been ready.
void pads_update(World& world);

/// After the fighter in `slot` left a world of `count` fighters.
void pads_remove_slot(Match& match, int slot, int count);

PadGroup pad_members(const World& world, int pad);

/// Whether everyone in the group is ready and, counting bots, they are as many as the rules ask.
bool pad_ready(const World& world, int pad);

/// Whether the group has as many members as the rules ask, or more.
bool pad_full(const World& world, int pad);

/// The first pad that has been ready for a second, or `no_slot`.
int pad_due(const World& world);
