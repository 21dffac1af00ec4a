// How a match is played. The record travels as bytes: layout.cpp pins its fields in place.
#pragma once

#include <array>
#include <cstdint>

#include "base/flag.hpp"
#include "base/range.hpp"
#include "world/items/items.hpp"
#include "world/limits.hpp"

enum class GameMode : std::int32_t { deathmatch, race };

/// When items are handed out after the first round.
enum class PickTiming : std::int32_t { once, every_round, periodic };

/// How the items of one kind are handed out.
struct PickRule {
    std::int32_t period = 2;  ///< rounds between periodic picks
    std::int32_t slots = 2;
    std::int32_t start_level = 1;  ///< counted from 1
    PickTiming timing = PickTiming::once;
    Flag choice = true;    ///< players pick; otherwise items are dealt at random
    Flag duplicates;       ///< one item may fill several slots
    Flag level_up = true;  ///< every item gains a level each round
    Flag mirror;           ///< everyone gets the first fighter's items

    friend bool operator==(const PickRule&, const PickRule&) = default;
};

struct Rules {
    PickRule trinkets;
    PickRule weapons;
    float health = 250.0f;           ///< in the first round
    float health_multiplier = 2.0f;  ///< applied once for each round played
    std::int32_t best_of = 3;
    GameMode mode = GameMode::deathmatch;
    std::int32_t players = 2;
    std::int32_t timer = 0;  ///< minutes for a round; 0 for no limit
    Flag bot_fill;           ///< bots take the places that a ready pad's group leaves empty
    std::array<std::uint8_t, 3> padding{};

    friend bool operator==(const Rules&, const Rules&) = default;
};

// What a player may choose for each rule.
constexpr Range<int> rule_period_range = {2, 10};
constexpr Range<int> rule_slots_range = {1, max_item_slots};
constexpr Range<int> rule_start_level_range = {1, item_level_count};
constexpr Range<int> rule_timing_range = {0, static_cast<int>(PickTiming::periodic)};
constexpr Range<float> rule_health_range = {10.0f, 10000.0f};
constexpr Range<float> rule_health_multiplier_range = {1.0f, 5.0f};
constexpr Range<int> rule_best_of_range = {1, 9};  // odd numbers only
constexpr Range<int> rule_players_range = {2, 8};
constexpr Range<int> rule_timer_range = {0, 10};

constexpr PickRule& rules_pick(Rules& rules, ItemKind kind) {
    return kind == ItemKind::weapon ? rules.weapons : rules.trinkets;
}

constexpr const PickRule& rules_pick(const Rules& rules, ItemKind kind) {
    return kind == ItemKind::weapon ? rules.weapons : rules.trinkets;
}

/// Sets every field to its default for that mode.
void rules_reset(Rules& rules, GameMode mode);

/// A copy of a peer's rules that is safe to play: a deathmatch, with every number in its range.
Rules rules_sanitise(const Rules& rules);
