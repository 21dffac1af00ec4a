/*
 * Covers what a fighter carries, how its hands and cooldowns follow from that, and how hits change
 * its velocity, health and score. The loadout, hand, query and impulse tests work on a bare
 * fighter or body, since those functions need no world. The damage tests share a world with an
 * attacker and a victim, because a hit's effect depends on the game mode and the phase of the
 * match.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/stage.hpp"
#include "world/fighter/damage.hpp"
#include "world/fighter/impulse.hpp"
#include "world/fighter/placement.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"

namespace {

TEST(Loadout, SlotCountsStayInRangeAndEmptyWhatTheyCutOff) {
    Fighter fighter;
    // Too large a count is cut to the nine slots that the arrays hold. The arrays are then filled
    // to the end, so that the next call has something to clear.
    fighter_set_slot_counts(fighter, 31, 31);
    EXPECT_EQ(fighter.weapon_count, 9);
    fighter.weapon_ids.fill(weapon_bow);
    fighter.trinket_ids.fill(trinket_wings);
    fighter.current_slot = 8;

    // A count of 0 still leaves one slot. Of nine bows one stays and eight slots become empty; of
    // nine trinkets two stay and seven become empty. Slot 8 no longer exists, so the current slot
    // falls back to 0.
    fighter_set_slot_counts(fighter, 0, 2);
    EXPECT_EQ(fighter.weapon_count, 1);
    EXPECT_EQ(fighter.current_slot, 0);
    EXPECT_EQ(std::ranges::count(fighter.weapon_ids, no_item), 8);
    EXPECT_EQ(std::ranges::count(fighter.trinket_ids, no_item), 7);
}

TEST(Loadout, SlotTakesTheOwnedLevelAndKeepsItWhenEmptied) {
    Fighter fighter;
    // The level is owned per trinket and copied to the slot when the trinket goes in. Emptying the
    // slot removes the trinket but leaves the copied 2 behind.
    fighter.trinket_levels[trinket_boots] = 2;
    fighter_set_slot(fighter, ItemKind::trinket, 0, trinket_boots);
    EXPECT_TRUE(fighter_has_trinket(fighter, trinket_boots));
    fighter_set_slot(fighter, ItemKind::trinket, 0, no_item);
    EXPECT_FALSE(fighter_has_trinket(fighter, trinket_boots));
    EXPECT_EQ(fighter.trinket_slot_levels[0], 2);
}

TEST(Loadout, RandomFillDealsOnlyEmptySlotsAndRepeatsOnlyWhenAllowed) {
    std::uint32_t rng = default_rng_state;
    for (const bool duplicates : {false, true}) {
        bool repeated = false;
        for (int deal = 0; deal < 50; ++deal) {
            Fighter fighter;
            fighter_set_slot_counts(fighter, 8, 1);
            // Of the eight usable slots the last is taken, so seven are dealt. The second call
            // finds nothing empty and returns false. Slot 8 lies beyond the count and must stay
            // empty.
            fighter.weapon_ids[7] = weapon_bow;
            const PickRule rule{.duplicates = duplicates};
            ASSERT_TRUE(fighter_random_fill(rng, fighter, ItemKind::weapon, rule));
            ASSERT_FALSE(fighter_random_fill(rng, fighter, ItemKind::weapon, rule));
            ASSERT_EQ(fighter.weapon_ids[7], weapon_bow);
            ASSERT_EQ(fighter.weapon_ids[8], no_item);
            // Eight different weapons and the one empty slot make nine distinct ids, so a smaller
            // set means that a weapon came twice. The bow set by hand counts as well.
            repeated |= std::set(fighter.weapon_ids.begin(), fighter.weapon_ids.end()).size() < 9;
        }
        // With repeats allowed, one among the fifty deals is enough. The random state starts from
        // a fixed value and runs on from deal to deal, so the outcome is the same on each run.
        EXPECT_EQ(repeated, duplicates);
    }
}

TEST(FighterHands, OffHandsHoldTheWeaponsPutAwayLast) {
    Fighter fighter;
    fighter_set_slot_counts(fighter, 5, 9);
    fighter.weapon_ids = {weapon_bow, weapon_uzi, no_item, weapon_fist, weapon_whip,
                          -1,         -1,         -1,      -1};
    fighter.slot_stamps = {0, 9, 8, 0, 7};
    fighter.current_slot = 1;
    // Without the dual wield trinket only hand 0 holds anything.
    EXPECT_EQ(fighter_hand_slot(fighter, 1), no_slot);

    fighter.trinket_ids.fill(trinket_dual_wield);
    // Hand 0 has the current slot 1. The others go by falling stamp: slot 2 has 8 but is empty and
    // is passed over, so slot 4 with 7 comes next. Slots 0 and 3 tie at 0 and the lower one goes
    // first, which leaves nothing for the fifth hand.
    const int slots[] = {1, 4, 0, 3, no_slot};
    for (int hand = 0; hand < 5; ++hand) EXPECT_EQ(fighter_hand_slot(fighter, hand), slots[hand]);
}

TEST(FighterHands, FanOutBehindTheBodyAndFollowItsFacingAndSize) {
    Fighter fighter;
    fighter.size = 2.0f;
    fighter.facing_left = true;
    // Offsets for size 1 and facing left: hand 0 reaches forward to negative x, and the others lie
    // on the far side. Size scales both axes, so the first one becomes (-8, 4).
    const Vec2 offsets[] = {{-4, 2}, {3, 4}, {6, 2}, {6, 6}, {9, 0}, {9, 8}};
    for (int hand = 0; hand < 6; ++hand) {
        EXPECT_EQ(fighter_hand_position(fighter, hand), offsets[hand] * 2.0f) << hand;
    }
}

TEST(FighterQueries, EachPairOfWingsShowsItsOwnRecharge) {
    Fighter fighter;
    fighter_set_slot_counts(fighter, 1, 2);
    fighter.trinket_ids[0] = fighter.trinket_ids[1] = trinket_wings;
    // One recharge time is shared by both pairs. It covers one pair fully and half of the other,
    // 0.8 + 0.4. Index -1 asks for the trinket as a whole and gives the smaller value; an index
    // beyond the worn pairs, or a trinket not worn, gives 0.
    fighter.dash_recharge = 1.2f;
    EXPECT_EQ(fighter_trinket_cooldown(fighter, trinket_wings, 0), 1.0f);
    EXPECT_FLOAT_EQ(fighter_trinket_cooldown(fighter, trinket_wings, 1), 0.5f);
    EXPECT_FLOAT_EQ(fighter_trinket_cooldown(fighter, trinket_wings, -1), 0.5f);
    EXPECT_EQ(fighter_trinket_cooldown(fighter, trinket_wings, 2), 0.0f);
    EXPECT_EQ(fighter_trinket_cooldown(fighter, trinket_boots, 0), 0.0f);
}

TEST(FighterImpulse, KnockbackRaisesTheSpeedAlongItAndNeverAddsUp) {
    // Speed along the impulse is raised to the impulse's length and never lowered: -200 becomes
    // 512, while 900 stays. Speed across it, the 50, is untouched. Crouching halves the push to
    // 256 and prevents the tumble.
    const struct {
        Vec2 before;
        bool crouched;
        Vec2 impulse, after;
        bool tumbles;
    } cases[] = {
        {{0, 0}, false, {512, 0}, {512, 0}, true},
        {{-200, 50}, false, {512, 0}, {512, 50}, true},
        {{900, 0}, false, {512, 0}, {900, 0}, true},
        {{0, 0}, true, {512, 0}, {256, 0}, false},
        // A hit without knockback pushes nobody, whichever way they move.
        {{-200, 50}, false, {0, 0}, {-200, 50}, false},
        {{200, 0}, false, {0, 0}, {200, 0}, false},
    };
    for (const auto& c : cases) {
        Fighter fighter;
        body_set_velocity(fighter, c.before);
        fighter.crouched = c.crouched;
        fighter_apply_knockback(fighter, 3, c.impulse);
        EXPECT_EQ(body_velocity(fighter), c.after);
        EXPECT_EQ(fighter.tumbling, c.tumbles);
        // The attacker is noted even when the hit pushes nobody.
        EXPECT_EQ(fighter.last_attacker, 3);
    }
}

TEST(FighterImpulse, BodyBouncesOnlyOffWhatItHitHard) {
    // The speed lost between `before` and `stopped` tells what was hit. Losing 600 on x turns into
    // -300 at a bounce of 0.5, and y, which lost nothing, keeps its 50. The impact is the larger
    // of the losses, 400 and not 600 in the second row. A loss of 120 is too soft and gives
    // neither bounce nor impact.
    const struct {
        Vec2 before, normal, stopped, after;
        float impact;
    } cases[] = {
        {{600, 50}, {}, {0, 50}, {-300, 50}, 600},
        {{200, 400}, {}, {0, 0}, {-100, -200}, 400},
        {{120, 120}, {}, {0, 0}, {0, 0}, 0},
        {{100, 400}, {0, -1}, {100, 0}, {100, -200}, 400},
    };
    for (const auto& c : cases) {
        Body body;
        body.contact_normal = c.normal;
        body_set_velocity(body, c.stopped);
        EXPECT_EQ(body_bounce(body, c.before, 0.5f), c.impact);
        EXPECT_EQ(body_velocity(body), c.after);
    }
}

// Two fighters on a small stage in the fight phase. The victim's health is set to 20, so that a
// strike of 25 kills and one of 2 does not.
class FighterDamage : public testing::Test {
protected:
    FighterDamage() {
        world.stage = stage_of({"...", "1.2"});
        world.count = 2;
        world.match.phase = MatchPhase::fight;
        fighter_reset(attacker, world, 0);
        fighter_reset(victim, world, 1);
        victim.health = 20.0f;
    }

    // The hit comes from the victim's own centre and so favours neither side.
    void strike(int damage, int by) {
        fighter_take_hit(victim, world,
                         {.point = {},
                          .source = box_centre(victim),
                          .knockback = 1.0f,
                          .damage = damage,
                          .attacker = by,
                          .target = victim.slot});
    }

    World world;
    Fighter& attacker = world.fighters[0];
    Fighter& victim = world.fighters[1];
};

TEST_F(FighterDamage, OnlyADeathmatchCostsHealthAndARaceHalvesKnockback) {
    // Both losing health and halving the knockback depend on the fight phase too: a race in the
    // sandbox phase keeps the full -120. Each row respawns the victim first, so that no speed or
    // damage carries over.
    const struct {
        GameMode mode;
        MatchPhase phase;
        float health, vy;
    } cases[] = {
        {GameMode::deathmatch, MatchPhase::fight, 18, -120},
        {GameMode::race, MatchPhase::fight, 20, -60},
        {GameMode::race, MatchPhase::sandbox, 20, -120},
    };
    for (const auto& c : cases) {
        world.match.rules.mode = c.mode;
        world.match.phase = c.phase;
        fighter_respawn(victim, world, 20.0f);
        strike(2, attacker.slot);
        EXPECT_EQ(victim.health, c.health);
        EXPECT_FLOAT_EQ(victim.vy, c.vy);
    }
}

TEST_F(FighterDamage, KnockbackLiftsAndHasALimit) {
    Hit hit;
    hit.knockback = 2.0f;
    hit.damage = 1000;
    const Vec2 impulse = hit_knockback(hit, {10, 0});
    // The limit shortens the whole vector instead of cutting each axis, so the upward share of
    // 0.35 survives it. Negative y points up.
    EXPECT_FLOAT_EQ(vec2_length(impulse), 9000.0f);
    EXPECT_FLOAT_EQ(impulse.y / impulse.x, -0.35f);
}

TEST_F(FighterDamage, DeathTakesItsProjectilesAndCreditsOnlyAnotherFighter) {
    world.projectiles.live.resize(2);
    world.projectiles.live[1].owner = victim.slot;
    // Only the first of the four deaths counts as a kill. The second is the victim's own doing,
    // and the last two values name no fighter, so no score may be looked up with them.
    for (const int by : {attacker.slot, victim.slot, no_slot, max_fighters}) {
        fighter_respawn(victim, world, 20.0f);
        strike(25, by);
        EXPECT_FALSE(victim.in_play);
        EXPECT_EQ(victim.health, 0.0f);
    }
    EXPECT_EQ(attacker.kills, 1);
    EXPECT_EQ(victim.kills, 0);
    EXPECT_FALSE(world.projectiles.live[0].dead);
    // The projectile is marked dead and stays in the list, so the indices still hold here.
    EXPECT_TRUE(world.projectiles.live[1].dead);
}

TEST_F(FighterDamage, RespawnLeavesNothingOfTheLastLife) {
    victim.cooldowns[3] = victim.charge = victim.hitstun = 1.0f;
    victim.current_slot = victim.repeat_count = 3;
    victim.h = 18.0f;
    strike(25, attacker.slot);

    fighter_respawn(victim, world, 250.0f);
    EXPECT_TRUE(victim.in_play);
    EXPECT_FALSE(victim.tumbling);
    // Spawn 2 is the third cell of the second row, with its bottom centre at (40, 32). A body of
    // 12 by 24 standing there starts at (34, 8), which also shows that the altered height of 18
    // was reset.
    EXPECT_EQ(victim.prev_pos, (Vec2{34, 8}));
    EXPECT_EQ(victim.safe_point, box_bottom_centre(victim));
    EXPECT_EQ(body_velocity(victim), Vec2{});
    EXPECT_EQ(victim.cooldowns[3] + victim.charge + victim.hitstun + victim.hit_flash, 0.0f);
    EXPECT_EQ(victim.current_slot + victim.repeat_count, 0);
}

}  // namespace
