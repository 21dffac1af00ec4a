// The player's own rules and sandbox fighter. Offline they live in the world. Online the world is
// the server's, so they wait in the profile, and it is those that are saved.
#pragma once

#include "input/seats.hpp"
#include "profile/profile.hpp"
#include "world/world.hpp"

/// The rules that the Single Player page edits and the settings file keeps.
Rules& own_rules(Profile& profile, World& world);

/// The local fighter in the offline sandbox, or as it was when the player left that.
SandboxFighter own_sandbox_fighter(const Profile& profile, const World& world, const Seats& seats);

/// Gives the fighter the saved items and, if there is room, the saved place. With nothing saved it
/// gets a sword.
void sandbox_restore(const Profile& profile, World& world, const Seats& seats);

/// Call it when online play starts, before the world or the seats change.
void sandbox_set_aside(Profile& profile, const World& world, const Seats& seats);

/// Call it when online play has ended, once the world and the seats are an offline sandbox again.
void sandbox_take_back(Profile& profile, World& world, const Seats& seats);
