/*
 * Advances the match by one tick as a state machine over `match.phase`. `match_step` first counts
 * down the shared phase timer, ages the cheers, takes the host's request and checks forfeits, then
 * runs the update of the current phase. Rounds go from picks to fight to round over, and from
 * there to another round or to the results. From the results, an offline request starts a new
 * match or returns to the sandbox, while online the votes are merely counted here.
 */
#include "sim/match/phases.hpp"

#include <algorithm>

#include "sim/match/cheers.hpp"
#include "sim/match/commands.hpp"
#include "sim/match/outcome.hpp"
#include "sim/match/pads.hpp"
#include "sim/match/picks.hpp"
#include "sim/match/sandbox.hpp"
#include "sim/match/setup.hpp"
#include "world/fighter/placement.hpp"
#include "world/projectile_list.hpp"

namespace {

enum class HostRequest { none, play, leave };

/// A request lasts one tick. Online the server decides when matches start and end.
HostRequest request_take(Match& match) {
    const bool play = match.play_request;
    const bool leave = match.leave_request && match.phase == MatchPhase::results;
    // Both flags are cleared whatever the phase, so a request made at the wrong time cannot take
    // effect later. If both are set, play wins.
    match.play_request = match.leave_request = false;
    if (match.online) return HostRequest::none;
    return play ? HostRequest::play : leave ? HostRequest::leave : HostRequest::none;
}

void ready_toggle(World& world, Flag& ready) {
    ready = !ready;
    world.cues->sound_trigger(ready ? SoundId::equip : SoundId::unequip);
}

/// On a pad, Ready is a vote to start. Anywhere else it is the way back to the spawn point.
void sandbox_press_ready(World& world, Fighter& fighter) {
    if (world.match.pad_joined[fighter.slot] != no_slot) {
        ready_toggle(world, world.match.pad_readied[fighter.slot]);
    } else {
        fighter_return_to_spawn(fighter, world);
        projectiles_erase_owner(world.projectiles, fighter.slot);
    }
}

void sandbox_update(World& world) {
    // Comes first so that an owner's buttons are masked before commands and Ready are read, and so
    // that a Ready press is judged by this tick's pads.
    pads_update(world);
    for (Fighter& fighter : world_fighters(world)) {
        match_apply_command(world, fighter);
        if (fighter_button_pressed(fighter, Action::ready)) sandbox_press_ready(world, fighter);
    }
}

void fight_update(World& world) {
    world.match.round_timer += tick_time;
    if (world.match.rules.mode == GameMode::race) {
        match_check_race(world);
    } else {
        match_check_deathmatch(world);
    }
}

void round_over_update(World& world) {
    Match& match = world.match;
    match_update_cheers(world);
    // `match_step` has already taken this tick off the timer. Cheers go on until it runs out.
    if (match.phase_timer > 0.0f) return;

    const bool decided = match.winner != no_slot;
    // The division drops the remainder: a best of 5 needs 3 wins, as 3 > 2. `decided` is tested
    // first because `no_slot` must not index the scores.
    if (decided && match.scores[match.winner] > match.rules.best_of / 2) {
        match.phase = MatchPhase::results;
        ++world.fighters[match.winner].match_wins;
        // The same flags served for readiness during picks. Left set, they would count as votes
        // for a rematch.
        match.readied = {};
        return;
    }
    // A round without a winner is played again under the same number, so item levels that rise
    // with the round stay as they were.
    if (decided) ++match.round;
    match_start_round(world, true);
}

/// Counts for how long all remaining members have wanted to play again. The server acts on it.
void results_vote(World& world) {
    Match& match = world.match;
    int voters = 0;
    bool unanimous = true;
    for (int slot = 0; slot < world.count; ++slot) {
        // Those who forfeited neither vote nor hold up the others.
        if (match.forfeited[slot]) continue;
        if (fighter_button_pressed(world.fighters[slot], Action::ready)) {
            ready_toggle(world, match.readied[slot]);
        }
        // A negative id marks a bot in an online match, and bots have no say.
        if (match.member_ids[slot] < 0) continue;
        ++voters;
        unanimous = unanimous && match.readied[slot];
    }
    // Without bots a rematch takes two people. The minimum also stops an empty vote from passing,
    // since `unanimous` starts out true.
    const int voters_needed = match.rules.bot_fill ? 1 : 2;
    const bool carried = unanimous && voters >= voters_needed;
    // One tick without agreement sets the count back to zero.
    match.results_ready_ticks = carried ? match.results_ready_ticks + 1 : 0;
}

void results_update(World& world) {
    match_update_cheers(world);
    if (world.match.online) results_vote(world);
}

void request_apply(World& world, HostRequest request) {
    if (request == HostRequest::play) match_setup(world);
    if (request == HostRequest::leave) sandbox_return(world);
}

}  // namespace

void match_step(World& world) {
    Match& match = world.match;
    match.phase_timer -= tick_time;
    match_age_cheers(match);
    const HostRequest request = request_take(match);

    if (match.phase != MatchPhase::sandbox) match_check_forfeits(world);
    switch (match.phase) {
        case MatchPhase::sandbox:
            sandbox_update(world);
            // Applied after the phase's own update, which would otherwise go on working in a world
            // that has just been set up anew.
            request_apply(world, request);
            break;
        case MatchPhase::picks: match_update_picks(world); break;
        case MatchPhase::fight: fight_update(world); break;
        case MatchPhase::round_over: round_over_update(world); break;
        case MatchPhase::results:
            results_update(world);
            request_apply(world, request);
            break;
    }
}

bool match_final_round(const World& world) {
    const Match& match = world.match;
    // In a best of 5 this means 2 wins each, so the next win decides. In a best of 1 it holds from
    // the start, at 0 each.
    const auto at_match_point = [&](int score) { return score == match.rules.best_of / 2; };
    return match.rules.mode != GameMode::race &&
           std::all_of(match.scores.begin(), match.scores.begin() + world.count, at_match_point);
}
