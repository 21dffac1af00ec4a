// A self-test for development, on when MOX_ROLLBACK_TEST is set. After every offline tick it rolls
// back eight, plays them again and compares: what online play relies on, checked without a server.
#pragma once

#include <array>

#include "sim/state/snapshot.hpp"
#include "world/world.hpp"

constexpr int rollback_test_ticks = 8;

struct RollbackTest {
    /// A ring of the world before each of the last ticks, with its inputs and host fields written.
    std::array<Snapshot, rollback_test_ticks> snapshots;
    int tick = 0;  ///< ticks run with the test on
    bool enabled = false;
    int recorded = 0;  ///< of them, since the world was last edited between ticks
    Snapshot live;     ///< the world after the last tick
};

void rollback_test_init(RollbackTest& test);

/// Ticks the world, whose inputs and host fields have been written, and logs a desync.
void rollback_test_step(RollbackTest& test, World& world);
