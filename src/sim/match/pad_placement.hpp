// Finding room on the floor for a ready pad.
#pragma once

#include "base/box.hpp"
#include "world/world.hpp"

/// The place nearest to the fighter in `slot` for a pad of that many players, clear of walls and
/// other pads. With no such place, at the fighter's feet.
Box pad_find_place(const World& world, int slot, int players);
