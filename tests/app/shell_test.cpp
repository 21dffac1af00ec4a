/*
 * Covers the program's shell: command line and seed, frame pacing, the camera, and key presses
 * through the main loop. The options, clock and camera tests call their functions directly, while
 * the main loop tests drive a complete game through `GameRig` and look at what its taps and clicks
 * changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/frame_clock.hpp"
#include "sim/state/image.hpp"
#include "support/environment.hpp"
#include "support/game.hpp"
#include "support/log.hpp"
#include "support/world.hpp"
#include "world/stage/query.hpp"

TEST(Options, BalanceMustComeFirstAndAFlagNeedsItsValue) {
    const auto parse = [](std::vector<const char*> arguments) { return options_parse(arguments); };
    EXPECT_EQ(parse({"--balance", "5"}).balance_matches, 5);
    EXPECT_EQ(parse({"--balance", "5", "race"}).balance_mode, GameMode::race);
    EXPECT_EQ(parse({"--balance", "many"}).balance_matches, 0);
    EXPECT_EQ(parse({"x", "--balance", "5"}).balance_matches, 0);
    EXPECT_EQ(parse({"--pass", "secret", "--join", "abcd"}).join_code, "abcd");
    EXPECT_EQ(parse({"--join"}).join_code, "");
    EXPECT_EQ(parse({"--pass", "secret"}).join_password, "") << "a password without a code";

    // The password is kept, and no longer readable in the program's own command line.
    std::string join = "--join";
    // The arguments are writable strings, because hiding the password overwrites its characters in
    // place.
    std::string code = "abcd";
    std::string flag = "--pass";
    std::string password = "s3cret";
    const std::vector<char*> line = {join.data(), code.data(), flag.data(), password.data()};
    const Options options = options_parse(line);
    // Parsing has to come first. The options must also own a copy of the password, or it would
    // turn into stars with the argument.
    password_argument_hide(line);
    EXPECT_EQ(options.join_password, "s3cret");
    EXPECT_EQ(password, "******");
}

// The seed is 2n + 1 in 32 bits, where n is the number read. "7x" reads as 7 and gives 15, "abc"
// reads as 0 and gives 1, and 4294967297 wraps round to 1 and gives 3.
TEST(Options, TheSeedIsOddAndReadAsTheLibraryReadsNumbers) {
    const struct {
        const char* text;
        std::uint32_t seed;
    } cases[] = {{"0", 1}, {"-1", 0xFFFFFFFFU}, {"abc", 1}, {"7x", 15}, {"4294967297", 3}};
    for (const auto& [text, seed] : cases) {
        const ScopedVariable variable("MOX_SEED", text);
        EXPECT_EQ(seed_choose(), seed) << text;
    }
    // This is 2 to the 32nd, which wraps round to 0 matches.
    EXPECT_EQ(options_parse(std::vector<const char*>{"--balance", "4294967296"}).balance_matches,
              0);
}

TEST(FrameClock, ALimitWaitsForItsDeadlineAndALateFrameStartsTheScheduleAgain) {
    constexpr std::uint64_t frame_ns = SDL_NS_PER_SECOND / 60;
    FrameClock clock;
    const std::uint64_t before = SDL_GetTicksNS();
    frame_pace(clock, 60);
    // The call reads the time somewhere between the two readings of this test, so its deadline
    // lies between one frame after the first and one frame after the second.
    EXPECT_GE(clock.deadline_ns, before + frame_ns);
    EXPECT_LE(clock.deadline_ns, SDL_GetTicksNS() + frame_ns);

    const std::uint64_t deadline = clock.deadline_ns;
    frame_pace(clock, 60);
    EXPECT_GE(SDL_GetTicksNS(), deadline);
    EXPECT_GE(clock.deadline_ns, deadline + frame_ns);

    const std::uint64_t unlimited = clock.deadline_ns;
    frame_pace(clock, 0);
    // The old deadline is still almost a whole frame away, so returning before it proves that
    // nothing waited.
    EXPECT_LT(SDL_GetTicksNS(), unlimited) << "no limit, no wait";
    EXPECT_EQ(clock.deadline_ns, unlimited);
}

TEST(FrameClock, AStallCostsAtMostFifteenTicksAndShortFramesAddUp) {
    FrameClock clock;
    // A full second holds 60 ticks, yet no call hands out more than 15; the rest of the stall is
    // dropped.
    EXPECT_EQ(frame_ticks_due(clock, 1.0), 14);
    EXPECT_EQ(frame_ticks_due(clock, 1.0), 15);

    clock = {};
    // At 60 ticks a second 0.01 s is 0.6 of a tick. Two such frames make 1.2: one tick is due and
    // 0.2 stays for the next.
    EXPECT_EQ(frame_ticks_due(clock, 0.01), 0);
    EXPECT_EQ(frame_ticks_due(clock, 0.01), 1);
    EXPECT_NEAR(frame_tick_fraction(clock), 0.2f, 1e-4f);
}

TEST(Camera, FollowsThePlayersInPlayAndStaysOnTheStage) {
    World world = sandbox_world(3);
    Seats seats;
    // Slots 0 and 1 now belong to local players. Slot 2 has no device, so it does not pull the
    // camera unless it is asked for.
    seats.devices[1] = first_pad_device;
    const auto place = [&](int slot, float x) {
        // A fighter's `x` is its left edge, so half the width comes off to put its centre at `x`.
        world.fighters[slot].x = x - fighter_width * 0.5f;
    };
    place(0, 350.0f);
    place(1, 450.0f);
    place(2, 800.0f);

    // The middle of 350 and 450 is 400, less half of a 640 px view. With slot 0 out, 450 alone
    // gives 130. With both out, the view rests on slot 0's place at 350 and gives 30.
    EXPECT_EQ(camera_target(world, seats, no_slot).x, 80.0f);
    EXPECT_EQ(camera_target(world, seats, 2).x, stage_size(world.stage).x - canvas_size.x);
    world.fighters[0].in_play = false;
    EXPECT_EQ(camera_target(world, seats, no_slot).x, 130.0f);
    world.fighters[1].in_play = false;
    EXPECT_EQ(camera_target(world, seats, no_slot).x, 30.0f);
}

TEST(MainLoop, StartsWithoutComplaintAndDrawingLeavesTheWorldAsItWas) {
    LogCapture log;
    GameRig rig;
    Game& game = rig.game;
    rig.key_tap(SDL_SCANCODE_SPACE);
    rig.click({400, 100});
    // Without a live projectile the comparison below would say nothing about drawing one.
    ASSERT_FALSE(game.world.projectiles.live.empty());

    const Bytes before = state_write(game.world);
    game_draw(game, 0.3f);
    EXPECT_EQ(state_write(game.world), before);
    EXPECT_EQ(log.take(), "");
}

TEST(MainLoop, EachTapOfFTogglesFullscreen) {
    GameRig rig;
    rig.key_tap(SDL_SCANCODE_F);
    EXPECT_TRUE(rig.game.profile.fullscreen);
    rig.key_tap(SDL_SCANCODE_F);
    EXPECT_FALSE(rig.game.profile.fullscreen);
}

TEST(MainLoop, ATapOfEscapeTogglesTheMenuUnlessItEndsTyping) {
    GameRig rig;
    rig.key_tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(rig.game.menu.open);
    rig.key_tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(rig.game.menu.open);

    rig.key_tap(SDL_SCANCODE_T);
    ASSERT_TRUE(rig.game.chat.open);
    rig.key_tap(SDL_SCANCODE_ESCAPE);
    // The tap that closes the chat must not open the menu as well.
    EXPECT_FALSE(rig.game.chat.open || rig.game.menu.open);
}
