// The hub between matches: local players come and go there, and every match leads back to it.
#pragma once

#include "world/world.hpp"

/// Offline: a new local fighter with the first one's loadout. Its slot, or `no_slot` when full.
int match_add_fighter(World& world);

/// Offline: removes a local fighter. Those after it move down a slot.
void match_remove_fighter(World& world, int slot);

/// Leaves one fighter in the sandbox, with the loadout that it had before the match.
void sandbox_return(World& world);
