// What a rollback pays for each tick that it runs again.

#include <benchmark/benchmark.h>

#include "sim/state/hash.hpp"
#include "sim/state/snapshot.hpp"
#include "support/world.hpp"

namespace {

/// Everyone runs to and fro and jumps, each to a rhythm of their own.
void run_and_jump(World& world, unsigned tick) {
    for (Fighter& fighter : world_fighters(world)) {
        const unsigned beat = tick + 23 * static_cast<unsigned>(fighter.slot);
        fighter.input.buttons = action_bit(beat % 256 < 128 ? Action::left : Action::right);
        if (beat % 64 < 16) fighter.input.buttons |= action_bit(Action::jump);
    }
}

void tick_of_16_running(benchmark::State& state) {
    World world = sandbox_world(max_fighters);
    unsigned tick = 0;
    for ([[maybe_unused]] auto iteration : state) {
        run_and_jump(world, tick++);
        world_tick(world);
    }
}

void snapshot_and_hash_of_16(benchmark::State& state) {
    const World world = sandbox_world(max_fighters);
    Snapshot snapshot;
    for ([[maybe_unused]] auto iteration : state) {
        snapshot_take(world, snapshot);
        benchmark::DoNotOptimize(snapshot);
        benchmark::DoNotOptimize(state_hash(world));
    }
}

}  // namespace

BENCHMARK(tick_of_16_running)->Unit(benchmark::kMicrosecond);
BENCHMARK(snapshot_and_hash_of_16)->Unit(benchmark::kMicrosecond);
