// Building a stage from text, one character for each cell:
//
//   #  solid            =  platform        B  breakable block
//   ~  pit              F  finish line     1 to 8  a spawn point
//   u v w x y  a slope that rises to the right at 15, 30, 45, 60 or 75 degrees
//   U V W X Y  the same, rising to the left
//
// A run of one slope letter is the base of the slope, which grows upward from there.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "world/stage/stage.hpp"

/// From the top down, all of one length.
using StageRows = std::span<const std::string_view>;

/// Replaces the tiles, objects and slopes. A spawn point that the text lacks stays as it was.
void stage_parse(Stage& stage, StageRows rows);

/// The deathmatch stage.
void stage_build_arena(Stage& stage);

/// A start, eight random chunks and a finish. For work on a chunk, the environment variable
/// MOX_FORCE_CHUNK names the one to use all eight times.
void stage_build_race(Stage& stage, std::uint32_t& rng);

/// The arena with the training dummy and a spawn point for every slot.
void stage_build_sandbox(Stage& stage);

/// Puts each spawn point from `first` on on the free ground farthest from those before it.
void stage_fill_spawns(Stage& stage, int first);
