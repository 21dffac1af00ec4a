/*
 * Resets a match and works out its round health and time limit from its rules.
 */
#include "world/match.hpp"

#include "base/det_math.hpp"
#include "base/scalar.hpp"

void match_reset(Match& match) {
    // Clears the host fields and `saved_fighter` too.
    match = {};
}

float match_round_health(const Match& match) {
    const Rules& rules = match.rules;
    // Health 100, multiplier 0.5 and round 2 give 25.
    return rules.health * det_powf(rules.health_multiplier, to_float(match.round));
}

float match_time_limit(const Match& match) {
    constexpr float seconds_per_minute = 60.0f;
    return to_float(match.rules.timer) * seconds_per_minute;
}
