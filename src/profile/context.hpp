// Everything that the settings file is read into and written from. The program fills it once.
#pragma once

#include "input/input.hpp"
#include "input/seats.hpp"
#include "profile/profile.hpp"
#include "profile/stats.hpp"
#include "world/world.hpp"

struct ProfileContext {
    Profile& profile;
    Stats& stats;
    Input& input;  ///< the bindings
    World& world;  ///< the rules and the sandbox fighter
    const Seats& seats;
};
