// One bot while it thinks: what it can sense, and the input that it is putting together.
#pragma once

#include <array>

#include "world/items/weapons.hpp"
#include "world/world.hpp"

struct BotDifficulty {
    float aim_error_max;    ///< rad, drawn anew with each plan
    float caution_chance;   ///< that a plan dodges shots and avoids charged attacks
    float replan_interval;  ///< s
    float turn_rate;        ///< rad/s at which its aim follows
    int reaction_ticks;     ///< how old its picture of the target is
};

/// By `BotSkill`.
// clang-format off
inline constexpr std::array<BotDifficulty, 3> bot_difficulty_table = {{
    {.aim_error_max = 0.25f, .caution_chance = 0.15f, .replan_interval = 0.35f, .turn_rate = 4.0f,  .reaction_ticks = 18},
    {.aim_error_max = 0.12f, .caution_chance = 0.45f, .replan_interval = 0.2f,  .turn_rate = 8.0f,  .reaction_ticks = 10},
    {.aim_error_max = 0.04f, .caution_chance = 0.85f, .replan_interval = 0.12f, .turn_rate = 16.0f, .reaction_ticks = 4},
}};
// clang-format on

/// A place counts as reached from this near, px.
constexpr float bot_arrival_distance = 6.0f;

struct Bot {
    World& world;
    const Fighter& fighter;  ///< its `input` is still that of the last tick
    BotBrain& brain;
    const BotDifficulty& difficulty;
    InputFrame frame;
};

inline void bot_hold(Bot& bot, Action action) {
    bot.frame.buttons |= action_bit(action);
}

/// Holds a button only if it was up in the last tick, so that the fighter sees a fresh press.
inline void bot_tap(Bot& bot, Action action) {
    if (!fighter_button_held(bot.fighter, action)) bot_hold(bot, action);
}

/// The fighter that it fights; `target_slot` must name one.
inline const Fighter& bot_target(const Bot& bot) {
    return bot.world.fighters[bot.brain.target_slot];
}

inline bool bot_wants_full_charge(const Bot& bot) {
    return bot.brain.wanted_charge >= 1.0f;
}

/// Where its main hand is.
Vec2 bot_hand(const Bot& bot);

/// Notes where the target is now.
void bot_target_remember(Bot& bot);

/// Where the target was a reaction time ago, and `ticks_earlier` before that.
Vec2 bot_target_seen(const Bot& bot, int ticks_earlier = 0);

/// The distances from the main hand at which an attack of that slot works; (0, 0) for an empty one.
RangeBand bot_weapon_range(const Fighter& fighter, int slot, bool charged);

/// Whether a band is wide enough to move about in, and to shoot from inside its near end.
bool bot_range_wide(RangeBand band);

/// The first slot that holds a grappling hook, or `no_slot`.
int bot_grapple_slot(const Fighter& fighter);

/// Whether an enemy's projectile is about to pass close to the fighter.
bool bot_threat(const World& world, const Fighter& fighter);

/// Whether nothing solid lies between `from` and `from + offset`.
bool bot_line_clear(const Stage& stage, Vec2 from, Vec2 offset);
