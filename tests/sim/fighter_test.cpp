/*
 * Tests one fighter's movement, hazards and attacks by setting its fields directly, holding keys
 * for a number of ticks and reading back its state, the sounds heard and the projectile lists. The
 * fixture advances the fighter alone, so projectiles don't fly or expire, and tests set up hooks
 * by hand. Many expected speeds are compared exactly, to the last bit of a float. Cases that share
 * a test call restart between them when items, timers or sounds must not carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sim/fighter/update.hpp"
#include "support/stage.hpp"
#include "support/world.hpp"
#include "world/fighter/impulse.hpp"
#include "world/fighter/placement.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/trinkets.hpp"
#include "world/projectile_list.hpp"

namespace {

/// One fighter in a deathmatch. Only the fighter is updated, so what it fires stays in the list.
class LoneFighter : public testing::Test {
protected:
    // The top of the floor in the stage drawn below: ten rows of 16 lie above it.
    static constexpr float floor_y = 160.0f;

    LoneFighter() {
        world.cues = &cues;
        world.match.phase = MatchPhase::fight;
        enter(
            {"........................................", "........................................",
             "........................................", "........................................",
             "........................................", "........................................",
             "........................................", "........................................",
             "........................................", "....................1...................",
             "########################################"});
    }

    // The stage must be in place before the restart, which resets the fighter in that world and
    // runs a tick on it.
    void enter(StageDrawing rows) {
        world.stage = stage_of(rows);
        restart();
    }

    /// A new fighter, standing on its spawn point and aiming to the right.
    void restart() {
        // Assigned in place, so the `fighter` reference stays good. This also drops all items, so
        // tests equip after a restart, not before.
        fighter = {};
        fighter_reset(fighter, world, 0);
        fighter.health = 100.0f;
        // So far to the right that the aim keeps its direction wherever a test moves the fighter.
        input_set_aim(fighter.input, {1e6f, 0.0f});
        // Lets the fighter settle on the ground. Whatever this tick fires or sounds is cleared
        // next, so that tests count from zero.
        run(1);
        world.projectiles = {};
        cues = {};
    }

    // The keys are set once for the whole run, so a key held over many ticks is one press. A run
    // with no keys lets go of them, which tests need between two presses.
    void run(int ticks, std::initializer_list<Action> held = {}) {
        hold(fighter, held);
        for (int i = 0; i < ticks; ++i) fighter_update(fighter, world);
    }

    // Checks before each tick, so it runs none if the condition holds already. It gives up after
    // ten seconds of ticks and records a failure, but the test goes on.
    void run_until(const std::function<bool()>& done, std::initializer_list<Action> held) {
        for (int i = 0; i < 10 * ticks_per_second && !done(); ++i) run(1, held);
        EXPECT_TRUE(done());
    }

    void put_in_the_air(Vec2 feet, Vec2 velocity = {}) {
        fighter_place(fighter, world, feet);
        body_set_velocity(fighter, velocity);
        // Otherwise the grace for a jump just after leaving the ground would still count, and a
        // jump pressed in the air could succeed.
        fighter.coyote_timer = 0.0f;
    }

    Vec2 feet() const { return box_bottom_centre(fighter); }

    RecordingCues cues;
    World world;
    // Bound to a slot of `world`, so it must be declared after it.
    Fighter& fighter = world.fighters[0];
};

using FighterMovement = LoneFighter;
using FighterHazards = LoneFighter;
using FighterAttack = LoneFighter;

// Above the top speed of 150, holding the same way sheds only about 6.7 a tick, where letting go
// sheds 50. Crawling from 50 is held at 35% of top speed, 52.5, in a single tick.
TEST_F(FighterMovement, SteeringChangesSpeedByTheExactStep) {
    const struct {
        const char* name;
        bool on_ground;
        float vx;
        std::initializer_list<Action> held;
        float expected;
    } cases[] = {
        {"sets off", true, 0, {Action::right}, 8.333334f},
        {"keeps top speed", true, 150, {Action::right}, 150},
        {"loses a boost slowly", true, -300, {Action::left}, -300 + 6.666667f},
        {"brakes", true, 300, {}, 300 - 50.000004f},
        {"turns", true, 150, {Action::left}, 150 - tick_time * 3500},
        {"crawls", true, 50, {Action::right, Action::down}, 150 * 0.35f},
        {"steers in the air", false, 0, {Action::left}, -6.666667f},
        {"drifts", false, 150, {}, 150 - 10.000001f},
        {"keeps a boost in the air", false, 300, {}, 300 - 2.6666667f},
        {"turns in the air", false, 300, {Action::left}, 300 - tick_time * 1000},
    };
    for (const auto& c : cases) {
        restart();
        if (!c.on_ground) put_in_the_air({300, 60});
        // Set after the fighter is put in the air, since that call replaces its velocity.
        fighter.vx = c.vx;
        run(1, c.held);
        EXPECT_EQ(fighter.vx, c.expected) << c.name;
    }
}

// Falling adds about 16.7 a tick up to 520, so 510 stops at 520 rather than 526.7. Down doubles
// the gain and raises the limit to 700. A speed already over the limit, such as 900, is eased down
// by 33.3 a tick instead of being cut to it.
TEST_F(FighterMovement, FallSpeedEasesToItsLimit) {
    const struct {
        float vy;
        std::initializer_list<Action> held;
        float expected;
    } cases[] = {
        {0, {}, 16.666668f},         {510, {}, 520},
        {900, {}, 900 - 33.333336f}, {0, {Action::down}, 33.333336f},
        {690, {Action::down}, 700},
    };
    for (const auto& c : cases) {
        put_in_the_air({300, 60}, {0, c.vy});
        run(1, c.held);
        EXPECT_EQ(fighter.vy, c.expected) << "from " << c.vy;
    }
}

TEST_F(FighterMovement, JumpIsCutOnlyWhenBothJumpAndUpAreLetGo) {
    run(1, {Action::jump});
    EXPECT_EQ(fighter.vy, -400.0f);
    // Up takes over from jump here, so the rise goes on; only the next run, with neither held,
    // cuts it to 160.
    run(1, {Action::up});
    EXPECT_LT(fighter.vy, -380.0f);
    run(1);
    EXPECT_EQ(fighter.vy, -160.0f);
}

TEST_F(FighterMovement, JumpForgivesSixTicksEitherWay) {
    for (const int ticks : {6, 7}) {
        restart();
        run(1);
        // Moved by hand, because put_in_the_air would clear the very timer under test. The jump
        // then comes on the sixth or seventh tick off the ground.
        fighter.y -= 100.0f;
        fighter.on_ground = false;
        run(ticks - 1);
        run(1, {Action::jump});
        EXPECT_EQ(cues.heard(SoundId::jump), ticks == 6 ? 1 : 0) << "after leaving the ground";

        restart();
        put_in_the_air({300, 60});
        // Jump stays held from here through the landing, so the jump on the ground can only come
        // from the remembered press: six ticks old still counts, seven does not.
        run(ticks, {Action::jump});
        fighter_set_feet(fighter, {300, floor_y});
        fighter.on_ground = true;
        run(1, {Action::jump});
        EXPECT_EQ(cues.heard(SoundId::jump), ticks == 6 ? 1 : 0) << "before landing";
    }
}

TEST_F(FighterMovement, SizeAndCrouchKeepTheFeetInPlace) {
    const Vec2 start = feet();
    equip(fighter, ItemKind::trinket, {trinket_embiggener});
    run(2, {Action::down});
    EXPECT_GT(fighter.size, 1.0f);
    // A height of 24, scaled by the size and cut to three quarters by the crouch. As the box
    // changes in height, its position has to change too, or the feet would leave the floor.
    EXPECT_EQ(fighter.h, 24.0f * fighter.size * 0.75f);
    run(2);
    EXPECT_NEAR(vec2_distance(feet(), start), 0.0f, 0.001f);
    EXPECT_EQ(cues.sounds, (std::vector{SoundId::duck, SoundId::unduck}));
}

TEST_F(FighterMovement, DownOnASlopeRollsUntilItSlowsOnTheFlat) {
    enter({"..............................",  //
           "..............................",  //
           "1.............................",  //
           "#.............................",  //
           "#.............................",  //
           "#WWW..........................",  //
           "##############################"});
    put_in_the_air({24, 50});
    run_until([&] { return fighter.on_ground; }, {});
    run(1, {Action::down});
    EXPECT_TRUE(fighter.rolling);
    // Long enough to leave the slope tiles: the feet are then at 96, the top of the seventh row,
    // where the roll only loses speed.
    run(30, {Action::down});
    ASSERT_EQ(feet().y, 96.0f);
    const float speed = fighter.vx;
    EXPECT_GT(speed, 150.0f);
    run(1, {Action::down, Action::left});
    EXPECT_EQ(fighter.vx, speed - 2.5000002f) << "a roll cannot be steered";

    run_until([&] { return fighter.vx <= 60.0f; }, {Action::down});
    EXPECT_TRUE(fighter.rolling);
    // The roll is still on after the tick that brings the speed down to 60, and ends in the one
    // that follows.
    run(1, {Action::down});
    EXPECT_FALSE(fighter.rolling);
    EXPECT_GT(cues.heard(SoundId::roll), 0);
}

TEST_F(FighterMovement, FootstepsFollowTheDistanceRun) {
    // Starts at top speed, so that no distance is lost in setting off: a second covers 150, which
    // makes six steps of at most 25 each.
    fighter.vx = 150.0f;
    run(ticks_per_second, {Action::right});
    EXPECT_EQ(cues.heard(SoundId::step), 6);
}

TEST_F(FighterMovement, EachLevelOfClimbClawAddsAWallMove) {
    for (int level = 0; level < item_level_count; ++level) {
        // Starts beside the stage's left edge, which serves as the wall, falling at 200. Holding
        // towards it slows the fall to 60 at every level; the push away needs level 1 and the wall
        // jump level 2.
        const auto velocity_at_wall = [&](Action action) {
            restart();
            equip(fighter, ItemKind::trinket, {trinket_climb_claw}, level);
            put_in_the_air({6, 60}, {0, 200});
            run(1, {action});
            return body_velocity(fighter);
        };
        EXPECT_EQ(velocity_at_wall(Action::left), (Vec2{0, 60}));
        EXPECT_EQ(velocity_at_wall(Action::right) == (Vec2{380, -260}), level >= 1);
        EXPECT_EQ(velocity_at_wall(Action::jump) == (Vec2{180, -400}), level >= 2);
    }
}

TEST_F(FighterMovement, WallJumpGivesBackTheSpeedOfARunIntoTheWall) {
    equip(fighter, ItemKind::trinket, {trinket_climb_claw}, max_item_level);
    put_in_the_air({632, 60}, {600, 0});
    run(1);
    // What is left of 600 after one tick of drift in the air, about 597.3. The jump returns 1.2
    // times that, 716.8, away from the wall, and adds a quarter of it, 149.3, to the usual rise of
    // 400.
    const float speed = 600 - 2.6666667f;
    run(1, {Action::jump});
    EXPECT_EQ(body_velocity(fighter), (Vec2{-1.2f * speed, -400 - speed * 0.25f}));
}

TEST_F(FighterMovement, EachPairOfWingsGivesOneDashInARow) {
    equip(fighter, ItemKind::trinket, {trinket_wings, trinket_wings});
    run(1, {Action::jump});
    EXPECT_EQ(cues.heard(SoundId::dash), 0) << "the jump spent that press";
    for (int press = 0; press < 3; ++press) {
        // Lets go of jump first, so that each of the three is a new press. Two pairs of wings
        // answer two of them, and the third does nothing.
        run(1);
        run(1, {Action::jump});
    }
    EXPECT_EQ(cues.heard(SoundId::dash), 2);
    EXPECT_FLOAT_EQ(fighter.vx, 2.0f * fighter_stat(fighter, StatId::dash_speed));
}

TEST_F(FighterMovement, RopeHoldsReelsAndLetsGoOnAPress) {
    equip(fighter, ItemKind::weapon, {weapon_grapple});
    run(1, {Action::attack});
    Projectile& hook = world.projectiles.live.at(0);
    // Nothing updates projectiles here, so the hook would not catch by itself; it is fixed above
    // and to the left of the fighter, with 80 of rope.
    hook.latched = true;
    hook.head = {300, 0};
    hook.length = 80.0f;
    put_in_the_air({360, 60});
    run(40);
    EXPECT_NEAR(vec2_distance(box_centre(fighter), hook.head), 80.0f, 0.01f);
    EXPECT_LT(feet().x, 300.0f) << "it swung through";

    // Two seconds of reeling is more than enough, so the rope stops at its shortest, 24.
    run(2 * ticks_per_second, {Action::up});
    EXPECT_EQ(hook.length, 24.0f);
    run(ticks_per_second, {Action::attack});
    EXPECT_EQ(hook_attached(world.projectiles, fighter), nullptr);
    // The one projectile left is the hook itself. Attack is held for a whole second, so this also
    // shows that holding on after letting go fires nothing.
    EXPECT_EQ(world.projectiles.live.size(), 1U) << "the press that lets go fires nothing";
}

TEST_F(FighterMovement, StunFreezesItForAtMostASecondAndKeepsAPress) {
    int stunned_ticks = 0;
    fighter.vx = 100.0f;
    const Vec2 start = feet();
    do {
        // Adds more stun on every tick, far more than a second in all, so only a cap on the total
        // can end it. With a speed of 100 set, the first tick without stun moves the feet and ends
        // the loop.
        fighter_add_stun(fighter, 0.6f);
        run(1, {Action::jump});
    } while (feet() == start && ++stunned_ticks < 200);
    EXPECT_NEAR(stunned_ticks, ticks_per_second, 1);
    // Jump was pressed on the first stunned tick and never let go, so this jump comes from the
    // press kept through the stun.
    EXPECT_EQ(fighter.vy, -400.0f);
}

TEST_F(FighterMovement, NonFiniteAimFromAPeerIsSurvived) {
    for (const float aim : {NAN, infinity, -infinity}) {
        restart();
        equip(fighter, ItemKind::trinket, {trinket_wings, trinket_climb_claw});
        input_set_aim(fighter.input, {aim, 0.0f});
        for (int press = 0; press < 5; ++press) {
            run(1, {Action::jump});
            run(1);
        }
        // The first press is the jump from the ground and the second the dash; the other three
        // find the one pair of wings spent. The dash must come even though the aim gives no usable
        // direction.
        EXPECT_EQ(cues.heard(SoundId::dash), 1);
    }
}

TEST_F(FighterHazards, TumbleIntoEitherWallBouncesAndHurts) {
    constexpr float stage_width = 40 * tile_size;
    const struct {
        float feet_x, heading;
        Action away;
    } walls[] = {{8, -1, Action::right}, {stage_width - 8, 1, Action::left}};
    for (const auto& wall : walls) {
        restart();
        put_in_the_air({wall.feet_x, 60}, {620 * wall.heading, 0});
        fighter.tumbling = true;
        run(1, {wall.away});
        // The tick first takes 2% off the 620, and the wall gives back three quarters of the rest,
        // about 455.7 the other way, although the key held already points away from the wall.
        EXPECT_EQ(fighter.vx, -wall.heading * (620 * 0.98f * 0.75f));
        EXPECT_EQ(fighter.health, 88.0f);
        EXPECT_EQ(cues.heard(SoundId::bounce), 1);
        run(2 * ticks_per_second);
        EXPECT_FALSE(fighter.tumbling);
    }
}

TEST_F(FighterHazards, PitReturnsItUnhurtToWhereBothFeetLastStood) {
    enter({"......",  //
           "1.....",  //
           "##B...",  //
           "###~~~"});
    run_until([&] { return cues.heard(SoundId::fall) > 0; }, {Action::right});
    // The two # tiles end at x 32 and their top is at y 32. The fighter comes back just short of
    // that edge, not to the B tile that it crossed afterwards.
    EXPECT_NEAR(feet().x, 26.0f, 2.0f);
    EXPECT_EQ(feet().y, 32.0f);
    // The previous position moves along with it, so that the return does not look like one long
    // movement.
    EXPECT_EQ(fighter.prev_pos, (Vec2{fighter.x, fighter.y}));
    EXPECT_EQ(body_velocity(fighter), Vec2{});
    EXPECT_EQ(fighter.health, 100.0f);
}

TEST_F(FighterHazards, BeingBuriedCostsOneHealthEveryFifthTick) {
    enter({"..#", "1.#", "###"});
    fighter.health = 2.0f;
    for (int tick = 1; tick <= 10; ++tick) {
        // Put back into the solid third column before each tick, in case the update moved it out.
        fighter_set_feet(fighter, {40, 32});
        run(1);
        // The division drops the remainder: health is 2 up to tick 4, 1 from tick 5 and 0 at tick
        // 10, when the fighter goes out of play.
        EXPECT_EQ(fighter.health, to_float(2 - tick / 5)) << tick;
    }
    EXPECT_FALSE(fighter.in_play);
    EXPECT_EQ(fighter.kills, 0);
}

TEST_F(FighterHazards, IronWeightsSlamOnlyFromAFastFall) {
    equip(fighter, ItemKind::trinket, {trinket_iron_weights});
    // One unit above the floor, so that it lands within the next tick, while still falling at
    // about the speed set here.
    put_in_the_air({300, floor_y - 1}, {0, 520});
    EXPECT_EQ(fighter_slam_power(fighter), 0.0f);
    run(1);
    EXPECT_TRUE(world.projectiles.pending.empty());

    put_in_the_air({300, floor_y - 1}, {0, 5000});
    // The factor is the square root of 3, while the damage below is three times its stat: area
    // grows with the root of what multiplies damage. It is read before the tick, while the fighter
    // still falls.
    EXPECT_EQ(fighter_slam_power(fighter), 1.7320508f * fighter_stat(fighter, StatId::slam_area));
    run(1);
    ASSERT_EQ(world.projectiles.pending.size(), 1U);
    EXPECT_EQ(world.projectiles.pending[0].head, feet());
    EXPECT_EQ(world.projectiles.pending[0].damage, 3 * fighter_stat(fighter, StatId::slam_damage));
}

TEST_F(FighterAttack, SlotRequestsWrapAndStampOnlyWeaponsPutAway) {
    equip(fighter, ItemKind::weapon, {weapon_bow, no_item, weapon_uzi, weapon_fist});
    // Requests wrap around four slots: -3 becomes 1 and 7 becomes 3. no_slot keeps the current
    // slot, and asking for the slot already in hand changes nothing.
    const std::pair<int, int> request_and_slot[] = {{-3, 1}, {no_slot, 1}, {7, 3}, {3, 3}, {2, 2}};
    for (const auto& [request, slot] : request_and_slot) {
        fighter.input.weapon_slot = request;
        run(1);
        EXPECT_EQ(fighter.current_slot, slot);
    }
    // Leaving slot 0 gives it stamp 1. Slot 1 is empty, so leaving it stamps nothing, and slot 3
    // gets stamp 2. All three changes still make the select sound.
    EXPECT_EQ(fighter.slot_stamps, (PerItemSlot<std::int32_t>{1, 0, 0, 2}));
    EXPECT_EQ(cues.heard(SoundId::select), 3);
}

TEST_F(FighterAttack, LevelKeysWorkOnlyInTheSandbox) {
    equip(fighter, ItemKind::weapon, {weapon_bow});
    for (const MatchPhase phase : {MatchPhase::fight, MatchPhase::sandbox}) {
        world.match.phase = phase;
        // Three ticks held are one press, so the sandbox round adds one level, not three. The
        // fight round before it must add none.
        run(3, {Action::level_up});
        run(1);
    }
    EXPECT_EQ(fighter.weapon_slot_levels[0], 1);
}

TEST_F(FighterAttack, FullChargeFiresTheChargedAttackUnlessAttackCutsInOnASword) {
    const struct {
        WeaponId weapon;
        std::initializer_list<Action> then_held;
        int charged;
    } cases[] = {
        {weapon_sword, {}, 1},
        {weapon_sword, {Action::charge, Action::attack}, 0},
        {weapon_bow, {Action::charge, Action::attack}, 1},
    };
    for (const auto& c : cases) {
        restart();
        equip(fighter, ItemKind::weapon, {c.weapon});
        // Longer than a full charge takes: the ready sound comes once, and nothing is fired while
        // charge is still held.
        run(2 * ticks_per_second, {Action::charge});
        EXPECT_EQ(cues.heard(SoundId::ready), 1);
        EXPECT_TRUE(world.projectiles.live.empty());
        run(1, c.then_held);
        EXPECT_EQ(world.projectiles.live.at(0).charged, c.charged);
        EXPECT_EQ(fighter.charge, 0.0f);
    }
}

TEST_F(FighterAttack, FullChargeWaitsForTheCooldown) {
    equip(fighter, ItemKind::weapon, {weapon_bow});
    run(2 * ticks_per_second, {Action::charge});
    // The half tick keeps rounding from deciding the outcome: 0.5 is left after two ticks, and the
    // third brings the cooldown to its end and fires.
    fighter.cooldowns[0] = 2.5f * tick_time;
    run(2);
    EXPECT_TRUE(world.projectiles.live.empty());
    run(1);
    EXPECT_EQ(world.projectiles.live.at(0).charged, 1);
    EXPECT_FALSE(fighter.charged_queued);
}

TEST_F(FighterAttack, DetonatingMinesKeepsTheCharge) {
    equip(fighter, ItemKind::weapon, {weapon_mine});
    run(10, {Action::charge});
    run(1, {Action::charge, Action::attack});
    // Ten ticks of charge and the one in which attack was pressed as well: the press neither
    // resets the charge nor interrupts it.
    EXPECT_FLOAT_EQ(fighter.charge, 11 * tick_time);
}

TEST_F(FighterAttack, ChargeCarriedToAnEmptySlotFiresNothing) {
    equip(fighter, ItemKind::weapon, {weapon_bow, no_item});
    run(10, {Action::charge});
    // The change to the empty slot falls in the same tick as the attack, so the bow's charge must
    // be dropped and not fired from either slot.
    fighter.input.weapon_slot = 1;
    run(1, {Action::charge, Action::attack});
    EXPECT_TRUE(world.projectiles.live.empty());
    EXPECT_FALSE(fighter.charging);
}

}  // namespace
