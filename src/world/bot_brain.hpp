// What a bot remembers from tick to tick. It is part of the world's state and travels as bytes:
// layout.cpp pins its fields in place. Times are in seconds, angles in radians.
#pragma once

#include <array>
#include <cstdint>

#include "base/flag.hpp"
#include "base/vec2.hpp"
#include "world/limits.hpp"

constexpr int bot_history_length = 20;  // ticks
constexpr int bot_max_path = 16;        // links

/// The row of `bot_difficulty_table`.
enum class BotSkill { easy, normal, hard };

struct BotBrain {
    std::array<Vec2, bot_history_length> history{};  ///< a ring of the target's centre
    Vec2 destination;
    float aim_heading = 0.0f;
    float aim_error = 0.0f;      ///< added to every aim until the next plan
    float attack_hold = 0.0f;    ///< for how long Attack has been held
    float wanted_charge = 0.0f;  ///< 0..1
    float charge_hold = 0.0f;    ///< for how long the wanted charge has been reached
    float drop_y = 0.0f;         ///< height of the platform that it drops through
    float grapple_timer = 0.0f;
    float waypoint_x = 0.0f;  ///< where it steers while a move is under way
    float landing_y = 0.0f;   ///< height at which that move lands
    float stuck_timer = 0.0f;
    float replan_timer = 0.0f;
    std::array<std::int32_t, bot_max_path> path{};  ///< indices into `NavGraph::links`
    std::int32_t path_length = 0;
    std::int32_t path_step = 0;
    std::int32_t history_count = 0;
    std::int32_t history_index = 0;  ///< the entry written last
    std::int32_t side_offset = 0;    ///< -1, 0 or 1: a side step while holding position
    std::int32_t planned_slot = no_slot;
    std::int32_t target_slot = no_slot;
    Flag airborne;
    Flag cautious;  ///< keeps out of charged attacks' reach and dodges shots
    Flag dash_used;
    Flag dropping;
    Flag grappling;
    Flag jump_pending;
    std::array<std::uint8_t, 2> padding{};
};
