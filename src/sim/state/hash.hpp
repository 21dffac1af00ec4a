// The world as one number, by which peers notice that they have drifted apart.
#pragma once

#include <cstdint>

#include "world/world.hpp"

/// FNV-1a over 32-bit words. Which words, and in which order, is part of the protocol.
std::uint32_t state_hash(const WorldState& world);
