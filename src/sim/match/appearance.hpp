// Who wears which colour and which fashion item. No two fighters share a colour.
#pragma once

#include <cstdint>
#include <span>

#include "world/match.hpp"

/// Offline: the local player gets the preferred colour and item, and the rest the free colours.
void match_assign_colours(Match& match);

/// Whether it is a player colour and not among the taken ones.
bool color_available(std::span<const std::int32_t> taken, int color);

/// The preferred colour when it is available, else the lowest that is.
int color_choose(std::span<const std::int32_t> taken, int preferred = no_color);

/// The item itself when it exists, else none.
int fashion_sanitise(int item);
