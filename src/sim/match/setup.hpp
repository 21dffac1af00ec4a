// Starting a match and each of its rounds.
#pragma once

#include <cstdint>
#include <span>

#include "world/world.hpp"

/// Starts a match under the world's rules, and leaves it in the picks of the first round.
void match_setup(World& world);

/// Hands out items, respawns everyone and opens the picks. `next` is false for the first round.
void match_start_round(World& world, bool next);

/// Replaces the world by a new online match between the members in those slots of `source`, which
/// may be the world's own match. Bots take the remaining places when the rules say so.
void match_from_pad(World& world, const Match& source, std::span<const int> member_slots,
                    const Rules& rules, std::uint32_t seed);
