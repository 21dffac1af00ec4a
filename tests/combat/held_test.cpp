// Attacks that stay with their fighter.
#include "combat/motion/held.hpp"

#include "combat/room.hpp"
#include "combat/shapes.hpp"

namespace {

using Held = Room;

TEST_F(Held, PunchTravelsWithTheHandAndEndsOnTime) {
    fire(weapon_fist);
    advance(4);
    stand({100.0f, 100.0f}, 0.0f);
    advance(3);
    // The reach of 28.3 is measured from the hand's new place, so the punch has moved along with
    // its fighter in the middle of the attack.
    EXPECT_NEAR(shot().head.x - hand().x, 283.0f * 0.1f, 0.01f);
    EXPECT_NEAR(shot().head.y, hand().y, 0.01f);
    EXPECT_EQ(advance_until_gone(), 2);
}

TEST_F(Held, PokeGoesOutAndBackAndKeepsItsLength) {
    fire(weapon_lance);
    float farthest = 0.0f;
    float last = 0.0f;
    // Ticking in the loop's first part means that the shot is measured after a tick and only while
    // it is alive, so last keeps the final position.
    for (advance(); !live.empty(); advance()) {
        last = shot().tail.x - hand().x;
        farthest = std::max(farthest, last);
        EXPECT_NEAR(vec2_distance(shot().head, shot().tail), 40.0f, 0.01f);
    }
    EXPECT_NEAR(farthest, 890.0f * 0.1f, 0.01f);
    // The tail is the leading end. At 40 from the hand, the poke's own length, the head is back at
    // the hand.
    EXPECT_NEAR(last, 40.0f, 0.01f);
}

TEST_F(Held, PokeKnockedLooseByAWallFliesHome) {
    stand({right_wall - 70.0f, 160.0f}, 0.0f);
    fire(weapon_lance);
    shot().ricochets_left = 1;
    advance_until([&] { return shot().anchor_state == AnchorState::loose; });
    EXPECT_NEAR(shot().base.x, right_wall - 1.0f, 1.0f);
    // The poke now points left. That direction can come out as pi or as -pi, hence the absolute
    // value.
    EXPECT_NEAR(std::abs(shot().angle), pi, 0.01f);

    advance_until([&] { return shot().anchor_state == AnchorState::returning; });
    const float way = vec2_distance(shot().base, hand());
    // The way home is flown at 890 * 0.35 / 0.65, about 479 a second, so a distance of 100 would
    // take about 12.5 ticks.
    EXPECT_NEAR(to_float(advance_until_gone()), way / (890.0f * 0.35f / 0.65f) * 60.0f, 1.0f);
}

TEST_F(Held, SwingComesOverTheShoulderEitherWayAndReversesAtAWall) {
    for (const float aim : {0.0f, pi}) {
        stand({320.0f, 160.0f}, aim);
        fire(weapon_hammer);
        advance();
        EXPECT_LT(shot().head.y, hand().y);
        // A strongly negative product puts the head behind the fighter, whichever way it aims;
        // with the check above, the swing begins up and back.
        EXPECT_LT(vec2_dot(shot().head - hand(), me.aim_dir), -15.0f);
        advance_until_gone();
    }

    stand({right_wall - 14.0f, 160.0f}, 0.0f);
    fire(weapon_hammer);
    shot().ricochets_left = 1;
    advance_until([&] { return shot().ricochet_count == 1; });
    EXPECT_TRUE(shot().facing_left);
    const float angle = shot().angle;
    advance(5);
    EXPECT_LT(shot().angle, angle);
}

TEST_F(Held, SlamOnAWallThrowsItsOwnerBackOnce) {
    stand({right_wall - 20.0f, 160.0f}, 0.0f);
    fire(weapon_hammer, 1.0f);
    me.vx = 100.0f;
    advance_until_gone();
    // The throw replaces the speed of 100 towards the wall instead of adding to it: the result is
    // exactly -570.
    EXPECT_NEAR(me.vx, -380.0f * 1.5f, 0.01f);
    EXPECT_EQ(cues.heard(SoundId::bounce), 1);
    EXPECT_EQ(cues.heard(SoundId::slam), 1);
}

TEST_F(Held, SpinLastsWhileHeldAndFinishesItsTurn) {
    hold(me, {Action::attack});
    fire(weapon_flail);
    advance(60);                               // two and a half turns
    EXPECT_EQ(cues.heard(SoundId::flail), 4);  // firing, and the start of each turn
    hold(me, {});
    advance();
    // Letting go sets the life to the end of the turn in progress. One turn takes 33 * two_pi /
    // 518, about 0.4 seconds, and the third had begun, so the spin ends after about 1.2.
    EXPECT_NEAR(shot().life, 3.0f * 33.0f * two_pi / 518.0f, 0.001f);
    EXPECT_EQ(advance_until_gone(), 13);
}

TEST_F(Held, UppercutSpendsItsRicochetsOnItsFighter) {
    fire(weapon_fist, 1.0f);
    shot().ricochets_left = 1;
    // The fighter was rising, and the rebound sends it down. That uses up the one ricochet, so the
    // second call is refused.
    EXPECT_TRUE(attack_rebound(world, me, {0.0f, -400.0f}));
    EXPECT_GT(me.vy, 0.0f);
    me.vy = 0.0f;
    EXPECT_FALSE(attack_rebound(world, me, {0.0f, -400.0f}));
}

TEST_F(Held, LashCracksOutStraightThenStopsHurtingAndIsDrawnIn) {
    fire(weapon_whip);
    advance(8);
    EXPECT_NEAR(shot().tail.x - hand().x, lash_reach(shot()), 3.0f);
    EXPECT_EQ(shot().hits_left, 1);
    advance();
    EXPECT_EQ(shot().hits_left, 0);

    // At the end of its life the whole lash has been drawn in, so all points of its line fall on
    // the head.
    shot().age = shot().life;
    for (const Vec2 point : whip_polyline(shot())) EXPECT_EQ(point, shot().head);
}

TEST_F(Held, LashPullsItsOwnerToAWallAndCracksOnFromItOnce) {
    stand({right_wall - 40.0f, 160.0f}, 0.0f);
    equip(me, ItemKind::weapon, {weapon_whip});
    attack_fire(world, me, {});
    EXPECT_NEAR(me.vx, 220.0f, 3.0f);

    shot().ricochets_left = 1;
    // The ricochet does not bend the first lash but adds a second one that starts at the wall.
    advance_until([&] { return live.size() == 2; });
    const Projectile& rest = live[1];
    EXPECT_EQ(rest.charged, 1);
    EXPECT_LT(rest.tail.x, rest.head.x);
    // The second lash gets just the reach that the first had left: hand to wall plus its range
    // make one full length.
    EXPECT_NEAR(vec2_distance(hand(), rest.head) + rest.range, lash_reach(shot()), 2.1f);
    advance_until_gone();
    EXPECT_EQ(cues.heard(SoundId::ricochet), 1);
}

}  // namespace
