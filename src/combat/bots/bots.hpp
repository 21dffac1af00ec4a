// Bots press the same buttons as players. They think inside the tick, from the world's own state
// and random generator, so every peer and every replay sees them do the same.
#pragma once

#include "world/world.hpp"

/// Reads MOX_BOT_DEBUG and MOX_BOT_DIFFICULTY, and builds the navigation graph.
void bots_configure(World& world);

/// Writes this tick's input for every bot.
void bots_update(World& world);
