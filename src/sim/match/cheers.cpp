/*
 * Records cheers in a ring of markers, where a new one overwrites the oldest once the ring is
 * full. A cooldown for each fighter spaces its cheers.
 */
#include "sim/match/cheers.hpp"

namespace {

constexpr float cheer_interval = 0.25f;  // s

bool cheer_wanted(const Fighter& fighter) {
    // A bot may simply hold the button and cheers at each end of the cooldown, while a player must
    // press anew.
    return fighter.is_bot ? fighter_button_held(fighter, Action::attack)
                          : fighter_button_pressed(fighter, Action::attack);
}

}  // namespace

void match_clear_cheers(Match& match) {
    match.cheer_count = 0;
    match.cheers = {};
    match.cheer_cooldowns = {};
}

void match_age_cheers(Match& match) {
    for (CheerMarker& cheer : match.cheers) cheer.age += tick_time;
}

void match_update_cheers(World& world) {
    Match& match = world.match;
    for (const Fighter& fighter : world_fighters(world)) {
        float& cooldown = match.cheer_cooldowns[fighter.slot];
        cooldown -= tick_time;
        if (fighter.slot == match.winner || match.forfeited[fighter.slot]) continue;
        if (cooldown > 0.0f || !cheer_wanted(fighter)) continue;

        cooldown = cheer_interval;
        // The serial keeps counting when the index wraps to 0, so a reused place can be told from
        // the marker it held before.
        match.cheers[match.cheer_count % max_cheers] = {.point = input_aim(fighter.input),
                                                        .fighter = fighter.slot,
                                                        .serial = match.cheer_count};
        ++match.cheer_count;
    }
}
