/*
 * Checks that the simulation can go back and arrive at the same state again. rollback_test_step
 * takes the place of a plain world_tick: it keeps a ring of snapshots, each from just before a
 * tick, and once the ring is full it replays them all and compares hashes. The live world is put
 * back after each replay, so the match goes on undisturbed.
 */
#include "app/rollback_test.hpp"

#include <SDL3/SDL_log.h>

#include <utility>

#include "base/text.hpp"
#include "combat/bots/nav.hpp"
#include "sim/state/hash.hpp"
#include "sim/state/image.hpp"
#include "sim/tick.hpp"

namespace {

/// Copies all that a tick takes from outside the world.
void tick_inputs_copy(const WorldState& from, WorldState& to) {
    for (int slot = 0; slot < from.count; ++slot) {
        to.fighters[slot].input = from.fighters[slot].input;
    }
    to.match.local_color = from.match.local_color;
    to.match.local_fashion = from.match.local_fashion;
    to.match.online = from.match.online;
    to.match.play_request = from.match.play_request;
    to.match.leave_request = from.match.leave_request;
}

/// The menus change the offline world directly, which no replay could repeat.
bool edited_since(Snapshot& last_tick, const World& world) {
    // The new inputs go into the old snapshot first, so that they don't count as an edit. The
    // snapshot is free to change, since the step takes it anew after the tick.
    tick_inputs_copy(world, last_tick);
    return state_write(last_tick) != state_write(world);
}

void world_restore(World& world, const Snapshot& snapshot) {
    // Must be asked before restoring, which makes the tiles equal. The navigation is rebuilt only
    // for other tiles.
    const bool other_stage = world.stage.tiles != snapshot.stage.tiles;
    snapshot_restore(world, snapshot);
    if (other_stage) nav_build(world);
}

std::uint32_t replay_hash(const RollbackTest& test, World& world) {
    // Ticks that were already seen and heard are replayed in silence.
    Cues* const receiver = std::exchange(world.cues, &cues_silent());
    // The tick was already raised, so its slot holds the oldest snapshot. With a ring of 8 at tick
    // 20, slot 4 holds tick 12, and the loop's 20 to 27 read the inputs of 12 to 19.
    world_restore(world, test.snapshots[test.tick % rollback_test_ticks]);
    for (int tick = test.tick; tick < test.tick + rollback_test_ticks; ++tick) {
        tick_inputs_copy(test.snapshots[tick % rollback_test_ticks], world);
        world_tick(world);
    }
    const std::uint32_t hash = state_hash(world);
    world_restore(world, test.live);
    world.cues = receiver;
    return hash;
}

}  // namespace

void rollback_test_init(RollbackTest& test) {
    test.enabled = environment_text("MOX_ROLLBACK_TEST").has_value();
}

void rollback_test_step(RollbackTest& test, World& world) {
    if (!test.enabled) {
        world_tick(world);
        return;
    }
    // Older snapshots no longer lead to this world, so the ring has to fill again before the next
    // replay.
    if (edited_since(test.live, world)) test.recorded = 0;
    // Taken before the tick but after its inputs were written, so it holds both the start and what
    // the replay must feed in.
    snapshot_take(world, test.snapshots[test.tick % rollback_test_ticks]);
    world_tick(world);
    snapshot_take(world, test.live);
    ++test.tick;
    if (++test.recorded < rollback_test_ticks) return;

    const std::uint32_t live = state_hash(world);
    const std::uint32_t replayed = replay_hash(test, world);
    if (replayed != live) {
        SDL_Log("Rollback desync at tick %d: live %08x, replayed %08x", test.tick, live, replayed);
    }
}
