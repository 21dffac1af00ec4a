// The whole state as a byte string, which the server sends to whoever joins or falls out of step.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "world/world.hpp"

constexpr std::uint32_t state_magic = 0x4B524653;

/// Changes whenever the layout of the image, or of a record in it, does.
constexpr std::uint32_t state_format = 0x9d215160;

Bytes state_write(const WorldState& world);

/// Loads an image and rebuilds the navigation graph. False, with the world untouched, for bytes
/// that are no whole image of this format or hold a state that is not safe to run.
bool state_read(World& world, ByteView image);
