// The tomatoes that the losers throw once a round is decided.
#pragma once

#include "world/world.hpp"

void match_clear_cheers(Match& match);

void match_age_cheers(Match& match);

/// Leaves a marker for each loser who presses Attack.
void match_update_cheers(World& world);
