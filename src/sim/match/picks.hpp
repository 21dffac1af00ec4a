// Handing out weapons and trinkets at the start of a round, by choice or at random.
#pragma once

#include "world/world.hpp"

/// Sets the round's item levels, deals what nobody picks, and starts the time for picking.
/// `next` is false for the first round.
void match_start_picks(World& world, bool next);

/// One tick of picking: equip commands, readiness, and the end when the time is over.
void match_update_picks(World& world);

/// Deals into every slot that is still empty and starts the fight.
void match_end_picks(World& world);
