// Saving a fighter's equipment and putting it on again. Equipping goes through commands like any
// other edit, so it works online and obeys the rules of the match. An `index` is 0..8.
#pragma once

#include "input/input.hpp"
#include "input/seats.hpp"
#include "profile/profile.hpp"
#include "world/world.hpp"

/// What the fighter carries now.
Loadout loadout_of(const Fighter& fighter);

void loadout_store(Profile& profile, const Fighter& fighter, int index);

/// Starts equipping that loadout, unless it is empty.
void loadout_select(Profile& profile, const Match& match, int index);

/// Once a frame: takes Shift with a digit, and queues the commands that the selected loadout still
/// needs. True in the frame that queues its first ones.
bool loadout_equip(Profile& profile, Input& input, const World& world, const Seats& seats);
