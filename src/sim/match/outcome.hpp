// What ends a round or a match: the last one standing, the finish line, the clock or a forfeit.
#pragma once

#include "world/world.hpp"

/// Takes this tick's forfeit commands, and ends the match when they leave fewer than two members.
void match_check_forfeits(World& world);

/// Ends the round when at most one fighter stands, or by health when time is up.
void match_check_deathmatch(World& world);

/// Takes finishers off the course, and ends the race when nobody else can finish.
void match_check_race(World& world);
