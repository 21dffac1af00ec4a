// Every tick, a bot turns its aim toward its target and works its weapon.
#pragma once

#include "combat/bots/bot.hpp"

/// Switches weapon, aims, charges, fires, recalls and detonates.
void bot_fight(Bot& bot);

/// When it tumbles toward a wall, fires at the wall so that the recoil brakes it. True if it does.
bool bot_brake(Bot& bot);
