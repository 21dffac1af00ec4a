// One fighter's share of a tick: its input becomes movement, then attacks.
#pragma once

#include "world/world.hpp"

void fighter_update(Fighter& fighter, World& world);
