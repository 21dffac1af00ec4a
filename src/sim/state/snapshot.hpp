// Saving the world before a tick, to roll back to it later.
#pragma once

#include "world/world.hpp"

using Snapshot = WorldState;

/// Reuses the storage that the snapshot already has, so a ring of them stops allocating.
inline void snapshot_take(const World& world, Snapshot& snapshot) {
    snapshot = world;
}

/// The bots' difficulty, their navigation graph and the `Cues` stay as they are.
inline void snapshot_restore(World& world, const Snapshot& snapshot) {
    static_cast<WorldState&>(world) = snapshot;
}
