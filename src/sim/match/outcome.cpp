/*
 * Decides when a round or match is over and who has won. `match.winner` is the shared result: a
 * deathmatch recomputes it in each check, a race fixes it at the first finisher, and a forfeit
 * gives it to the only member left. A deathmatch round adds to the scores and moves to a timed
 * pause, while a race or a deciding forfeit goes straight to the results. Fighters leave play
 * through `in_play`, which the counts and searches here rely on.
 */
#include "sim/match/outcome.hpp"

#include <algorithm>
#include <optional>

#include "base/scalar.hpp"
#include "world/fighter/damage.hpp"
#include "world/projectile_list.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float round_over_time = 4.0f;   // s of cheering before the next round
constexpr float race_grace_time = 15.0f;  // s that the others have after the first finisher

constexpr BurstParams finish_burst = {
    .gravity = 200.0f, .life = 1.0f, .size = 3.0f, .speed = 240.0f, .spread = pi, .count = 40};

int fighters_in_play(const World& world) {
    const auto in_play = [](const Fighter& fighter) -> bool { return fighter.in_play; };
    return static_cast<int>(std::ranges::count_if(world_fighters(world), in_play));
}

/// True when the fighter gives up in this tick.
bool forfeit_take(World& world, Fighter& fighter) {
    const std::optional<Command> command = command_unpack(fighter.input.command);
    // Only a forfeit is consumed here; any other command stays in the input for
    // `match_apply_command`.
    if (!command || command->op != CommandOp::forfeit) return false;
    fighter.input.command = no_command;

    Match& match = world.match;
    if (match.forfeited[fighter.slot]) return false;
    match.forfeited[fighter.slot] = true;
    match.readied[fighter.slot] = false;
    // Giving up once the results are showing is not counted as leaving a match in progress.
    match.forfeited_in_play[fighter.slot] = match.phase != MatchPhase::results;
    fighter.in_play = false;
    projectiles_erase_owner(world.projectiles, fighter.slot);
    return true;
}

int last_fighter_in_play(const World& world) {
    // With one fighter left this is the survivor. With several it is merely the last one visited,
    // a provisional value.
    int last = no_slot;
    for (const Fighter& fighter : world_fighters(world)) {
        if (fighter.in_play) last = fighter.slot;
    }
    return last;
}

/// The healthiest fighter wins and all weaker ones die. A shared lead is a draw.
void deathmatch_decide_by_health(World& world) {
    float best = 0.0f;
    for (const Fighter& fighter : world_fighters(world)) {
        if (fighter.in_play && fighter.health >= best) {
            // An equal health reaches this line through `>=` and clears the winner. With 50, 80
            // and 80 the winner goes from the first to the second to none, and a later 90 would
            // take the lead again.
            world.match.winner = fighter.health > best ? fighter.slot : no_slot;
            best = fighter.health;
        }
    }
    for (Fighter& fighter : world_fighters(world)) {
        // Fighters who share the lead are not below it, so they survive the draw.
        if (fighter.in_play && fighter.health < best) fighter_die(fighter, world);
    }
}

void race_finish(World& world, Fighter& fighter) {
    Match& match = world.match;
    match.finish_times[fighter.slot] = match.round_timer;
    // The first finisher stays the winner; of two in the same tick, it is the one visited first.
    if (match.winner == no_slot) match.winner = fighter.slot;
    fighter.in_play = false;
    fighter_charge_reset(fighter, world);
    projectiles_kill_owner(world.projectiles, fighter.slot);
    world.cues->burst_trigger(fighter.slot, box_centre(fighter), 0.0f, finish_burst);
    world.cues->sound_trigger(SoundId::finish);
}

bool race_over(const World& world) {
    const Match& match = world.match;
    const float limit = match_time_limit(match);
    // A limit of zero or less means that there is none.
    if (limit > 0.0f && match.round_timer > limit) return true;
    if (fighters_in_play(world) == 0) return true;
    return match.winner != no_slot &&
           match.round_timer > match.finish_times[match.winner] + race_grace_time;
}

/// Whoever has come farthest to the right.
int race_leader(const World& world) {
    const Fighter* leader = nullptr;
    for (const Fighter& fighter : world_fighters(world)) {
        if (!fighter.in_play) continue;
        // On equal positions the fighter visited earlier keeps the lead.
        if (leader == nullptr || box_centre(fighter).x > box_centre(*leader).x) leader = &fighter;
    }
    return leader != nullptr ? leader->slot : no_slot;
}

}  // namespace

void match_check_forfeits(World& world) {
    Match& match = world.match;
    bool anyone = false;
    for (Fighter& fighter : world_fighters(world)) {
        // Goes on after the first forfeit, so that several in one tick are all taken before the
        // members are counted.
        if (forfeit_take(world, fighter)) anyone = true;
    }
    // During the results a forfeit is still recorded, but the winner stands.
    if (!anyone || match.phase == MatchPhase::results) return;

    // Offline there are no members, so any forfeit ends the match without a winner.
    int remaining = no_slot;
    for (int slot = 0; slot < world.count; ++slot) {
        if (match.member_ids[slot] < 0 || match.forfeited[slot]) continue;
        // A second remaining member means that the match goes on.
        if (remaining != no_slot) return;
        remaining = slot;
    }
    match.winner = remaining;
    match.readied = {};
    match.phase = MatchPhase::results;
    world.cues->sound_trigger(SoundId::finish);
}

void match_check_deathmatch(World& world) {
    Match& match = world.match;
    match.winner = last_fighter_in_play(world);  // hashed, so it is set in every tick of a fight
    if (fighters_in_play(world) >= 2) {
        const float limit = match_time_limit(match);
        const bool time_up = limit > 0.0f && match.round_timer >= limit;
        if (!time_up) return;
        // Replaces the provisional winner set above, possibly with none.
        deathmatch_decide_by_health(world);
    }
    // When the last fighters fall together, or the lead is shared, nobody scores but the round
    // still ends.
    if (match.winner != no_slot) ++match.scores[match.winner];
    match.phase = MatchPhase::round_over;
    match.phase_timer = round_over_time;
    world.cues->sound_trigger(SoundId::finish);
}

void match_check_race(World& world) {
    // All finishers are taken before the race is judged, so it can end in the very tick in which
    // the last one arrives.
    for (Fighter& fighter : world_fighters(world)) {
        if (fighter.in_play && stage_box_touches(world.stage, TileKind::finish, fighter)) {
            race_finish(world, fighter);
        }
    }
    if (!race_over(world)) return;
    // Reached without a finisher when time runs out or nobody is left in play. In the latter case
    // there is no leader either, and the race has no winner.
    if (world.match.winner == no_slot) world.match.winner = race_leader(world);
    world.match.phase = MatchPhase::results;
}
