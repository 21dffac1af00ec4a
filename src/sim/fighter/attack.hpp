// What a fighter does with its weapons: choosing one, charging it and deciding when it fires. The
// firing itself is in combat/firing.hpp.
#pragma once

#include "world/world.hpp"

/// Obeys the input's slot request and, in the sandbox, the keys that change the weapon's level.
void fighter_switch_weapon(Fighter& fighter, World& world);

/// Turns Attack and Charge into charging, firing, recalling and letting go of a hook.
void fighter_update_attack(Fighter& fighter, World& world);
