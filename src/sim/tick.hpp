// Starting the world and advancing it.
#pragma once

#include <cstdint>

#include "world/world.hpp"

/// Builds the sandbox and puts every fighter on its spawn point. The seed must not be 0.
void world_init(World& world, std::uint32_t seed);

/// One step of 1/60 s. The caller has stored each human's input and the match's host fields.
void world_tick(World& world);
