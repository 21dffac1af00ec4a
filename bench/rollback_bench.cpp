// The longest rollback that online play allows, in the thick of a fight.

#include <benchmark/benchmark.h>

#include "sim/state/hash.hpp"
#include "sim/state/snapshot.hpp"
#include "support/world.hpp"

namespace {

constexpr int rollback_ticks = 30;

void rollback_of_30_ticks_with_8_bots(benchmark::State& state) {
    World world = picks_world({.health = 10000.0f, .players = 8}, 0);
    while (world.match.round_timer < 10.0f) tick(world);
    const Snapshot start = world;
    std::vector<Snapshot> ring(rollback_ticks);

    for ([[maybe_unused]] auto iteration : state) {
        snapshot_restore(world, start);
        for (Snapshot& snapshot : ring) {
            snapshot_take(world, snapshot);
            benchmark::DoNotOptimize(state_hash(world));
            world_tick(world);
        }
    }
}

}  // namespace

BENCHMARK(rollback_of_30_ticks_with_8_bots)->Unit(benchmark::kMicrosecond);
