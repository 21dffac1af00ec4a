// The state of the match: its rules, phase and scores, who each fighter is, and the sandbox's
// ready pads. The record travels as bytes: layout.cpp pins its fields in place. Times are in
// seconds.
#pragma once

#include <array>
#include <cstdint>

#include "base/array.hpp"
#include "base/box.hpp"
#include "base/flag.hpp"
#include "world/fighter/fighter.hpp"
#include "world/limits.hpp"
#include "world/rules.hpp"

enum class MatchPhase : std::int32_t {
    sandbox,  ///< free play between matches
    picks,    ///< loadouts are chosen; fighters stand frozen
    fight,
    round_over,
    results,
};

template <typename T>
using PerFighter = std::array<T, max_fighters>;

/// A zero-terminated name; see `text_store` and `text_stored`.
using MemberName = std::array<char, max_name_length + 1>;

/// A tomato thrown at the winner.
struct CheerMarker {
    Vec2 point;
    float age = 0.0f;
    std::int32_t fighter = no_slot;
    std::int32_t serial = 0;  ///< `cheer_count` when it was thrown
};

constexpr int max_cheers = 32;

/// A patch of the sandbox's floor on which players gather for a match under its owner's rules.
struct ReadyPad {
    Rules rules;
    Box box;
    std::int32_t ready_ticks = 0;  ///< for how long its group has been complete and ready
    Flag active;
    std::array<std::uint8_t, 3> padding{};
};

struct Match {
    Rules rules;
    MatchPhase phase = MatchPhase::sandbox;
    float round_timer = 0.0f;          ///< time fought in this round
    float pick_time = 15.0f;           ///< length of this round's picking
    PerFighter<float> finish_times{};  ///< in a race; -1 until finished
    PerFighter<float> cheer_cooldowns{};
    std::array<CheerMarker, max_cheers> cheers{};  ///< a ring
    std::int32_t cheer_count = 0;
    float phase_timer = 0.0f;  ///< time left in a timed phase
    std::int32_t round = 0;    ///< a drawn round is played again under the same number
    std::int32_t winner = no_slot;
    PerFighter<std::int32_t> scores{};

    PerFighter<std::int32_t> colors = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    PerFighter<std::int32_t> fashion{};
    PerFighter<std::int32_t> member_ids = array_filled<std::int32_t, max_fighters>(no_member);
    PerFighter<MemberName> names{};

    PerFighter<Flag> readied{};  ///< done picking; at the results, votes to play again
    PerFighter<ReadyPad> pads{};
    /// The owner of the pad that each fighter stands on.
    PerFighter<std::int32_t> pad_joined = array_filled<std::int32_t, max_fighters>(no_slot);
    PerFighter<Flag> pad_readied{};
    PerFighter<Flag> forfeited{};
    PerFighter<Flag> forfeited_in_play{};  ///< the forfeit came before the results
    std::int32_t results_ready_ticks = 0;  ///< for how long everyone has voted to play again
    std::array<Flag, 2> pick_now{};        ///< by `ItemKind`: the players pick it this round
    std::array<std::uint8_t, 2> padding_after_picks{};

    // The host fields: written from outside the world before a tick.
    std::int32_t local_color = no_color;
    std::int32_t local_fashion = 0;
    Flag online;
    Flag play_request;   ///< offline: start a match, or play again
    Flag leave_request;  ///< offline: from the results back to the sandbox
    std::uint8_t padding_after_host = 0;

    Fighter saved_fighter;  ///< fighter 0 as it was in the sandbox
};

void match_reset(Match& match);

/// The health with which every fighter starts the current round.
float match_round_health(const Match& match);

/// The time limit of a round; 0 for none.
float match_time_limit(const Match& match);

constexpr bool match_race_running(const Match& match) {
    return match.rules.mode == GameMode::race && match.phase != MatchPhase::sandbox;
}
