// A self-test for development, on when MOX_ROLLBACK_TEST is set. After every offline tick it rolls
// back eight, plays them again and compares: what online play relies on, checked without a server.
#pragma once

#include <vector>

#include "sim/state/snapshot.hpp"
#include "world/world.hpp"

struct RollbackTest {
    bool enabled = false;
    int tick = 0;      ///< ticks run with the test on
    int recorded = 0;  ///< of them, since the world was last edited between ticks
    /// A ring of the world before each of the last ticks, with its inputs and host fields written.
    std::vector<Snapshot> snapshots;
    Snapshot live;  ///< the world after the last tick
};

void rollback_test_init(RollbackTest& test);

/// Ticks the world, whose inputs and host fields have been written. False after it logged a desync.
bool rollback_test_step(RollbackTest& test, World& world);
