/*
 * Checks that a world advanced tick by tick depends on nothing but its state and its inputs.
 * Worlds that should agree are played side by side, or rewound and played again, and their
 * serialized bytes are compared. The inputs come from a seed that play moves on, so runs match
 * only if they begin with equal seeds. The last test instead counts heap allocations through
 * replaced global operators, which serve the whole program.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "sim/state/hash.hpp"
#include "sim/state/image.hpp"
#include "sim/state/snapshot.hpp"
#include "sim/state/validate.hpp"
#include "support/brawl.hpp"

namespace {

// Kept per thread, so allocations made on another thread do not disturb a count taken here.
thread_local int allocations = 0;

/// Short rounds between three humans and three bots, with new items in each.
World short_match(GameMode mode) {
    Rules rules = {.health = 30.0f, .best_of = 5, .mode = mode, .players = 6};
    rules.weapons.timing = rules.trinkets.timing = PickTiming::every_round;
    World world = picks_world(rules, 3, 77);
    match_end_picks(world);
    return world;
}

// Builds new worlds on each call. The first test calls it twice and relies on both sets starting
// out equal.
std::vector<World> scenes() {
    return {sandbox_world(max_fighters), short_match(GameMode::deathmatch),
            short_match(GameMode::race)};
}

// Moves `hands` on in place, so a caller that wants to repeat these ticks must copy the seed
// before the call.
void play(World& world, std::uint32_t& hands, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        mash(world, hands);
        world_tick(world);
    }
}

}  // namespace

// Counts the allocations of the whole test program. Inlined, GCC takes these for mismatched pairs.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The throwing form below goes through this one, so each request is counted once whichever of
    // the two is called.
    ++allocations;
    return std::malloc(size);
}

[[gnu::noinline]] void* operator new(std::size_t size) {
    void* memory = operator new(size, std::nothrow);
    if (!memory) throw std::bad_alloc();
    return memory;
}

// Must stay paired with the malloc above: replacing only one side would hand memory to the wrong
// allocator.
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

TEST(Determinism, SameInputsGiveTheSameBytesWhetherWatchedOrNot) {
    std::vector<World> first = scenes();
    std::vector<World> second = scenes();
    for (std::size_t scene = 0; scene < first.size(); ++scene) {
        RecordingCues cues;
        second[scene].cues = &cues;
        std::uint32_t first_hands = 5;
        std::uint32_t second_hands = 5;
        for (int step = 0; step < 100; ++step) {
            play(first[scene], first_hands, 20);
            play(second[scene], second_hands, 20);
            ASSERT_TRUE(state_write(first[scene]) == state_write(second[scene])) << scene;
        }
        // Without any hits recorded, the equal bytes would say little about whether watching
        // changes the play.
        EXPECT_FALSE(cues.hits.empty());
    }
}

TEST(Determinism, RestoreAndReplayGivesTheSameBytes) {
    for (World& world : scenes()) {
        Snapshot snapshot;
        std::uint32_t hands = 9;
        for (int step = 0; step < 40; ++step) {
            snapshot_take(world, snapshot);
            // Taken before play moves the seed on, so the second run draws the same inputs as the
            // first.
            std::uint32_t replay_hands = hands;
            play(world, hands, 50);
            const Bytes live = state_write(world);

            snapshot_restore(world, snapshot);
            play(world, replay_hands, 50);
            ASSERT_TRUE(state_write(world) == live) << step;
        }
    }
}

TEST(Determinism, LateJoinerLoadsAnyMomentAndStaysInStep) {
    for (World& server : scenes()) {
        // Starts as a different world and is then reused, so each load must replace everything
        // that an earlier state left behind.
        World client = sandbox_world();
        std::uint32_t hands = 13;
        for (int step = 0; step < 40; ++step) {
            const Bytes image = state_write(server);
            ASSERT_TRUE(state_read(client, image)) << step;
            ASSERT_TRUE(state_write(client) == image) << step;

            std::uint32_t client_hands = hands;
            play(server, hands, 50);
            play(client, client_hands, 50);
            ASSERT_TRUE(state_write(client) == state_write(server)) << step;
        }
    }
}

TEST(Determinism, WildAimNeverMakesAStateThatPeersWouldRefuse) {
    const float aims[] = {std::numeric_limits<float>::quiet_NaN(), infinity, -infinity, 3e38f,
                          1e12f};
    for (const float aim : aims) {
        World world = brawl_world(GameMode::deathmatch, 3, 0);
        for (Fighter& fighter : world_fighters(world)) fighter.is_bot = fighter.slot % 4 == 0;
        std::uint32_t hands = 21;
        for (int i = 0; i < 900; ++i) {
            mash(world, hands);
            // Comes after mash, which would otherwise overwrite the aim, and before the tick that
            // reads it.
            for (Fighter& fighter : world_fighters(world)) fighter.input.aim_x = aim;
            world_tick(world);
            ASSERT_TRUE(state_valid(world)) << aim << " at tick " << i;
        }
    }
}

TEST(Determinism, WarmTickSnapshotAndHashDoNotAllocate) {
    for (World& world : scenes()) {
        const Snapshot start = world;
        Snapshot slot;
        // Restoring the start and the seed makes both calls play the same 1500 ticks, so the
        // second needs no more room than the first.
        const auto allocations_in_play = [&] {
            const int before = allocations;
            snapshot_restore(world, start);
            std::uint32_t hands = 17;
            for (int i = 0; i < 1500; ++i) {
                snapshot_take(world, slot);
                state_hash(world);
                play(world, hands, 1);
            }
            return allocations - before;
        };
        // The first run grows the buffers, and also proves that the counter works; only then does
        // zero in the second run mean anything.
        EXPECT_GT(allocations_in_play(), 0);
        EXPECT_EQ(allocations_in_play(), 0);
    }
}
