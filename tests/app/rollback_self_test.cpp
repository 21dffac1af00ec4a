/*
 * Checks the rollback self-test from both sides: it must stay silent on a sound world and speak up
 * on one that does not repeat. The first test runs two equal worlds side by side, one through
 * `rollback_test_step` and one through plain `world_tick`, and compares their byte images at the
 * end. The second spoils a world through its cues.
 */
#include <gtest/gtest.h>

#include "app/rollback_test.hpp"
#include "sim/state/image.hpp"
#include "support/log.hpp"
#include "support/world.hpp"

TEST(RollbackSelfTest, IsSilentAndChangesNothingThroughAMatchAndDirectEdits) {
    for (const GameMode mode : {GameMode::deathmatch, GameMode::race}) {
        World checked = sandbox_world();
        rules_reset(checked.match.rules, mode);
        // Low health, a single round and the shortest timer bring the match to its results soon,
        // which the loop below waits for.
        checked.match.rules.health = 20.0f;
        checked.match.rules.best_of = 1;
        checked.match.rules.timer = 1;
        checked.fighters[0].is_bot = true;
        // Copied only after the set-up, so both worlds start out equal.
        World plain = checked;
        RollbackTest test{.enabled = true};
        LogCapture log;
        const auto play = [&](int ticks, auto edit) {
            // Edits happen between ticks and go to both worlds, otherwise the final images would
            // differ for that reason alone.
            edit(checked);
            edit(plain);
            for (; ticks > 0; --ticks) {
                rollback_test_step(test, checked);
                world_tick(plain);
            }
            // A failed ASSERT leaves only this lambda, so the later calls of `play` still run.
            ASSERT_EQ(log.take(), "") << "tick " << test.tick;
        };

        play(20, [](World&) {});
        play(20, [](World& world) { match_add_fighter(world); });
        play(20, [](World& world) { match_remove_fighter(world, 1); });
        play(1, [](World& world) { world.match.play_request = true; });
        while (plain.match.phase != MatchPhase::results) play(60, [](World&) {});
        play(20, [](World& world) { world.match.leave_request = true; });
        play(20, [](World& world) { world.match.play_request = true; });
        play(20, [](World& world) { sandbox_return(world); });
        EXPECT_EQ(state_write(checked), state_write(plain));
    }
}

TEST(RollbackSelfTest, ReportsATickThatDoesNotRepeat) {
    // A receiver that writes to the world: the very fault that the test is there to find.
    struct Meddler : Cues {
        World* world = nullptr;
        // The fighter arrives as const, so the write goes through the separate `world` pointer.
        void fighter_sparks(const Fighter&) override { world->fighters[0].x += 1.0f; }
    } meddler;
    World world = sandbox_world();
    RollbackTest test{.enabled = true};
    LogCapture log;
    // Ten quiet steps show that the world repeats before the meddler is attached. The step after
    // them is therefore the one reported as tick 11.
    for (int tick = 0; tick < 10; ++tick) rollback_test_step(test, world);
    ASSERT_EQ(log.take(), "");

    meddler.world = &world;
    world.cues = &meddler;
    rollback_test_step(test, world);
    EXPECT_TRUE(log.take().starts_with("Rollback desync at tick 11: live "));
}
