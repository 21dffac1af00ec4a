#include "world/match.hpp"

#include "base/det_math.hpp"
#include "base/scalar.hpp"

void match_reset(Match& match) {
    match = {};
}

float match_round_health(const Match& match) {
    const Rules& rules = match.rules;
    if (match.round == 0 || rules.health_multiplier == 1.0f) return rules.health;
    const double growth = det_pow(static_cast<double>(rules.health_multiplier), match.round);
    return rules.health * static_cast<float>(growth);
}

float match_time_limit(const Match& match) {
    constexpr float seconds_per_minute = 60.0f;
    return to_float(match.rules.timer) * seconds_per_minute;
}
