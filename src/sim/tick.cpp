/*
 * Sets up the world and advances it one tick, in a fixed order of calls into the other modules.
 * The match steps first, so a phase that it enters or leaves already decides whether bots and
 * fighters move in the same tick.
 */
#include "sim/tick.hpp"

#include "combat/bots/bots.hpp"
#include "combat/update.hpp"
#include "sim/fighter/update.hpp"
#include "sim/match/phases.hpp"
#include "world/fighter/placement.hpp"
#include "world/stage/build.hpp"
#include "world/stage/objects.hpp"

void world_init(World& world, std::uint32_t seed) {
    stage_build_sandbox(world.stage);
    bots_configure(world);
    for (int slot = 0; slot < max_fighters; ++slot) {
        fighter_reset(world.fighters[slot], world, slot);
    }
    // Stored last, so the world starts from exactly this seed whatever the steps above did to
    // `rng`.
    world.rng = seed;
}

void world_tick(World& world) {
    match_step(world);
    if (world.match.phase != MatchPhase::picks) {
        bots_update(world);
        for (Fighter& fighter : world_fighters(world)) fighter_update(fighter, world);
    }
    projectiles_update(world);
    stage_update(world);
}
