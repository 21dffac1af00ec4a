// The course of a match: from the sandbox through picks, fights and their ends to the results.
#pragma once

#include "world/world.hpp"

/// The first step of every tick: runs the current phase and moves on to the next when it is over.
void match_step(World& world);

/// Whether every fighter is one round away from winning a deathmatch.
bool match_final_round(const World& world);
