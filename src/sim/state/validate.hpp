// The door through which a peer's state enters. The code behind it trusts its records.
#pragma once

#include "world/world.hpp"

/// Whether the state can be ticked and drawn without indexing out of bounds, dividing by zero,
/// overflowing or hanging. True of every state that play can reach.
bool state_valid(const WorldState& state);
