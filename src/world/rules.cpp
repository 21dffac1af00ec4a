/*
 * Sets rules to the defaults of a mode, or copies rules that came from elsewhere while forcing
 * their numbers into range.
 */
#include "world/rules.hpp"

#include <cmath>

namespace {

constexpr int race_players = 4;
constexpr int race_timer = 3;  // minutes

// NaN fails every comparison, so clamping alone could let it through.
float clamp_or(Range<float> range, float value, float instead_of_nan) {
    return std::isnan(value) ? instead_of_nan : range.clamp(value);
}

void pick_rule_sanitise(PickRule& rule) {
    rule.period = rule_period_range.clamp(rule.period);
    rule.slots = rule_slots_range.clamp(rule.slots);
    rule.start_level = rule_start_level_range.clamp(rule.start_level);
    rule.timing = static_cast<PickTiming>(rule_timing_range.clamp(static_cast<int>(rule.timing)));
}

}  // namespace

void rules_reset(Rules& rules, GameMode mode) {
    rules = {.mode = mode};
    if (mode == GameMode::race) {
        rules.players = race_players;
        rules.timer = race_timer;
    }
}

Rules rules_sanitise(const Rules& rules) {
    Rules safe = rules;
    safe.players = rule_players_range.clamp(rules.players);
    // Setting the lowest bit after the clamp makes an even number odd: 4 becomes 5, and 8 becomes
    // 9, still in range.
    safe.best_of = rule_best_of_range.clamp(rules.best_of) | 1;
    safe.mode = GameMode::deathmatch;
    safe.timer = rule_timer_range.clamp(rules.timer);
    safe.health = clamp_or(rule_health_range, rules.health, Rules{}.health);
    safe.health_multiplier = clamp_or(rule_health_multiplier_range, rules.health_multiplier, 1.0f);
    pick_rule_sanitise(safe.trinkets);
    pick_rule_sanitise(safe.weapons);
    // The padding takes part in ==, so stray bytes would make equal rules differ.
    safe.padding = {};
    return safe;
}
