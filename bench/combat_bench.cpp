#include <benchmark/benchmark.h>

#include "base/det_math.hpp"
#include "combat/firing.hpp"
#include "support/world.hpp"

namespace {

constexpr int fighter_count = 8;
constexpr std::size_t projectile_count = 1000;

/// Fires split bullets in all directions until the arena holds enough.
void projectiles_top_up(World& world) {
    while (world.projectiles.live.size() < projectile_count) {
        Fighter& fighter = world.fighters[rng_pick(world.rng, fighter_count)];
        fighter.aim_dir = vec2_from_angle(rng_range(world.rng, -pi, pi));
        attack_fire(world, fighter, {});
    }
}

/// Eight fighters with Uzi, Splitter, Ricochet and Tesla Coil, two seconds into a hail of bullets.
World crowded_world() {
    World world = fight_world({.health = 1e6f, .players = fighter_count});
    for (Fighter& fighter : world_fighters(world)) {
        equip(fighter, ItemKind::weapon, {weapon_uzi}, max_item_level);
        equip(fighter, ItemKind::trinket, {trinket_splitter, trinket_ricochet, trinket_tesla_coil},
              max_item_level);
    }
    for (int i = 0; i < 2 * ticks_per_second; ++i) {
        projectiles_top_up(world);
        world_tick(world);
    }
    return world;
}

void tick_with_1000_projectiles(benchmark::State& state) {
    World world = crowded_world();
    for (auto _ : state) {
        state.PauseTiming();
        // Stun would freeze a fighter's projectiles, and make the tick cheaper.
        for (Fighter& fighter : world_fighters(world)) {
            fighter.hitstun = 0.0f;
            fighter.health = 1e6f;
        }
        projectiles_top_up(world);
        state.ResumeTiming();
        world_tick(world);
    }
    if (world.match.phase != MatchPhase::fight) state.SkipWithError("the fight has ended");
}

BENCHMARK(tick_with_1000_projectiles)->Unit(benchmark::kMicrosecond);

}  // namespace
