// The maps that stages are built from. build.hpp has the key to their characters.
#pragma once

#include <array>
#include <string_view>

constexpr int arena_row_count = 26;
constexpr int race_row_count = 22;
constexpr int race_chunk_count = 13;

/// A stretch of a race course. Each has its floor in the same row at both ends, so any two join.
using RaceChunk = std::array<std::string_view, race_row_count>;

extern const std::array<std::string_view, arena_row_count> arena_rows;

extern const RaceChunk race_start_chunk;
extern const RaceChunk race_finish_chunk;

/// What the middle of a course is drawn from.
extern const std::array<RaceChunk, race_chunk_count> race_chunks;
