// Carrying out the `Command` in a fighter's input. One that fails a check is dropped in silence.
#pragma once

#include <cstdint>

#include "world/world.hpp"

/// Consumes the fighter's command. The sandbox obeys all but the forfeit; picks only an equip.
void match_apply_command(World& world, Fighter& fighter);

/// Moves an owned level or a slot's level within its range, and reports a change.
void item_level_adjust(World& world, std::int32_t& level, int delta);
