/*
 * Fires weapons in a two-fighter duel and checks the projectiles, sounds and random draws that
 * come of it. The tests call attack_fire directly where a single attack matters, and use
 * firing_update or whole ticks where cooldowns, repeats, off hands or held attacks come in. Later
 * tests follow fired shots through the projectile list, from stun and the cap to footholds and
 * drawing. The last two hold the weapon sheet against real shots and against fixed numbers.
 */
#include "combat/firing.hpp"

#include <gtest/gtest.h>

#include "combat/formulas.hpp"
#include "combat/update.hpp"
#include "combat/weapon_sheet.hpp"
#include "support/duel.hpp"
#include "world/projectile_list.hpp"

namespace {

TEST(Firing, OnlyTheMiddleCopyOfASplitShotCounts) {
    Duel duel(weapon_boomerang, 600, 1);
    duel.wear({trinket_splitter}, 1);
    ASSERT_TRUE(attack_fire(duel.world, duel.attacker, {}));
    ASSERT_EQ(duel.live().size(), 3U);
    for (int copy = 0; copy < 3; ++copy) {
        const Projectile& shot = duel.live()[copy];
        // The copies lie at -0.3, 0 and 0.3 from the middle one, which is index 1 and keeps the
        // aim.
        EXPECT_NEAR(shot.angle - duel.live()[1].angle, 0.3f * to_float(copy - 1), 1e-6f);
        EXPECT_EQ(shot.uncounted, copy != 1);
        EXPECT_EQ(shot.damage, 3.0f);
        EXPECT_EQ(shot.size_scale, 0.75f);
    }
    // Three boomerangs are out but one counts, so the slot still has room. The second firing makes
    // six live and two counted, which fills it.
    EXPECT_FALSE(slot_full(duel.world.projectiles, duel.attacker, 0));
    attack_fire(duel.world, duel.attacker, {});
    EXPECT_TRUE(slot_full(duel.world.projectiles, duel.attacker, 0));
}

TEST(Firing, ShotsFlySideBySideOrInAFan) {
    Duel pair(weapon_bow, 600, 1);
    attack_fire(pair.world, pair.attacker, {});
    ASSERT_EQ(pair.live().size(), 2U);
    EXPECT_EQ(pair.live()[0].velocity, pair.live()[1].velocity);
    EXPECT_NEAR(vec2_distance(pair.live()[0].base, pair.live()[1].base), 6.0f, 1e-3f);

    Duel volley(weapon_shotgun);
    // A copy of the generator's state from before the shot. Stepping it by hand must lead to the
    // state that the firing left behind.
    std::uint32_t rng = volley.world.rng;
    attack_fire(volley.world, volley.attacker, {});
    ASSERT_EQ(volley.live().size(), 5U);
    EXPECT_EQ(volley.live()[0].base, volley.live()[4].base);
    // A turn of the aim shared by all pellets cancels out in this difference, so the tolerance is
    // there for the pellets' own draws.
    EXPECT_NEAR(volley.live()[4].angle - volley.live()[0].angle, 0.36f, 0.081f);
    for (int draw = 0; draw < 1 + 5; ++draw) rng_next(rng);
    EXPECT_EQ(volley.world.rng, rng) << "one draw for the aim and one for each pellet";
}

TEST(Firing, APartChargeStrengthensBlendsOrCooks) {
    const auto shot = [](WeaponId weapon) {
        Duel duel(weapon, 600, 2);
        attack_fire(duel.world, duel.attacker, {.charge = 0.5f});
        // The lambda returns a copy, so the shot outlives the duel it was fired in.
        return duel.live().at(0);
    };
    EXPECT_EQ(shot(weapon_sword).damage, 35.0f);
    EXPECT_EQ(shot(weapon_bow).damage, 30.0f);
    EXPECT_EQ(shot(weapon_bow).speed, 590.0f);
    EXPECT_EQ(shot(weapon_grenade_launcher).damage, 52.0f);
    EXPECT_EQ(shot(weapon_grenade_launcher).life, 0.375f);
}

TEST(Firing, ARefusedShotChangesNothing) {
    // How many times in a row a weapon can be fired at this charge before the next attempt is
    // refused.
    struct Limit {
        WeaponId weapon;
        float charge;
        int firings;
    };
    for (const Limit limit :
         {Limit{weapon_mine, 1, 2}, Limit{weapon_grimoire, 0, 3}, Limit{weapon_vacuum, 0, 1}}) {
        Duel duel(limit.weapon);
        const FireRequest request = {.charge = limit.charge};
        for (int i = 0; i < limit.firings; ++i) {
            EXPECT_TRUE(attack_fire(duel.world, duel.attacker, request));
        }
        // Taken after the allowed firings, which may draw numbers themselves; the sounds are
        // cleared for the same reason. Whatever changes from here on is the refused shot's doing.
        const std::uint32_t rng = duel.world.rng;
        duel.cues.sounds.clear();
        EXPECT_FALSE(attack_fire(duel.world, duel.attacker, request));
        EXPECT_EQ(std::ssize(duel.live()), limit.firings);
        EXPECT_EQ(duel.world.rng, rng);
        EXPECT_TRUE(duel.cues.sounds.empty());
    }
}

TEST(Firing, AMineMustRestBeforeItCanBeSetOff) {
    Duel duel(weapon_mine);
    duel.fire_charged();
    // rest_age stays at infinity while the mine is moving, so this stops on the tick it comes to
    // rest.
    duel.run_until([&] { return duel.live().at(0).rest_age != infinity; });
    attack_fire(duel.world, duel.attacker, {});
    // The uncharged attack is the detonator. The mine has only just come to rest, so it does not
    // answer yet; nineteen ticks later it does.
    EXPECT_EQ(duel.cues.heard(SoundId::detonate_empty), 1);
    tick(duel.world, 19);
    attack_fire(duel.world, duel.attacker, {});
    EXPECT_EQ(duel.cues.heard(SoundId::detonate), 1);
}

TEST(Firing, DoublersRepeatInTurnUntilTheWeaponIsPutAway) {
    Duel duel(weapon_blaster);
    equip(duel.attacker, ItemKind::weapon, {weapon_blaster, weapon_fist});
    duel.wear({trinket_doubler, trinket_doubler, trinket_doubler});
    duel.fire();
    tick(duel.world, 10);
    EXPECT_EQ(duel.cues.heard(SoundId::echo), 1);
    // The second echo is heard some ticks after the first, which shows that the doublers' repeats
    // are spaced out and do not sound together.
    tick(duel.world, 9);
    EXPECT_EQ(duel.cues.heard(SoundId::echo), 2);
    // Switching slots drops the third repeat, which was still waiting: thirty more ticks add no
    // echo and the count is back at zero.
    duel.attacker.input.weapon_slot = 1;
    tick(duel.world, 30);
    EXPECT_EQ(duel.cues.heard(SoundId::echo), 2);
    EXPECT_EQ(duel.attacker.repeat_count, 0);

    // There is room for one more repeat while three doublers ask for three, so the count must stop
    // at max_repeats.
    duel.attacker.repeat_count = max_repeats - 1;
    firing_update(duel.world, duel.attacker, 0.0f);
    EXPECT_EQ(duel.attacker.repeat_count, max_repeats);
}

TEST(Firing, TheFirstOffHandGetsTheBestDualWield) {
    Duel duel(weapon_fist);
    equip(duel.attacker, ItemKind::weapon, {weapon_fist, weapon_fist, weapon_fist});
    duel.wear({trinket_dual_wield, trinket_dual_wield});
    // Lowering the first trinket leaves the better one in the second slot. The first off hand must
    // still get it, for 5 damage against 2, so strength decides and not slot order.
    duel.attacker.trinket_slot_levels[0] = 0;
    firing_update(duel.world, duel.attacker, 0.0f);
    ASSERT_EQ(duel.live().size(), 3U);
    EXPECT_EQ(duel.live()[1].damage, 5.0f);
    EXPECT_EQ(duel.live()[2].damage, 2.0f);
}

TEST(Firing, HeldWispsFillRingsAndLeaveInTurn) {
    Duel duel(weapon_grimoire, 600, 2);
    duel.wear({trinket_splitter}, 0);
    duel.hold_for(Action::attack, 3 * ticks_per_second);
    ASSERT_EQ(duel.live().size(), 18U);
    // The eighteen wisps are shared evenly between an inner ring at 18 and an outer one at 28.
    EXPECT_EQ(std::ranges::count(duel.live(), 18.0f, &Projectile::orbit_radius), 9);
    EXPECT_EQ(std::ranges::count(duel.live(), 28.0f, &Projectile::orbit_radius), 9);

    projectiles_release_held(duel.world.projectiles, duel.attacker);
    const Projectile& last = duel.live().back();
    EXPECT_FALSE(last.held);
    // Released wisps set off over 0.6 seconds, wisp n of 18 after 0.6 * n / 18. The last is n = 17
    // and waits about 0.567 seconds, though it stops counting as held at once.
    EXPECT_NEAR(last.event_time - last.age, 0.6f * 17 / 18, 1e-5f);
}

TEST(Firing, ChargeCallsBoomerangsBackOnlyWhenAllAreOut) {
    Duel duel(weapon_boomerang, 600, 1);
    for (const bool all_out : {false, true}) {
        // The duel is kept between passes, so the first pass has one of two boomerangs out and the
        // second has both.
        attack_fire(duel.world, duel.attacker, {});
        hold(duel.attacker, {Action::attack});
        EXPECT_FALSE(projectiles_recall(duel.world, duel.attacker));
        hold(duel.attacker, {Action::charge});
        EXPECT_EQ(projectiles_recall(duel.world, duel.attacker), all_out);
        EXPECT_EQ(duel.live()[0].recalled, all_out);
    }
}

TEST(Projectiles, FreezeWhileTheirOwnerIsStunned) {
    Duel duel(weapon_blaster);
    duel.fire();
    const Projectile before = duel.live().at(0);
    duel.attacker.hitstun = 0.5f;
    tick(duel.world, 5);
    EXPECT_EQ(duel.live().at(0).head, before.head);
    // The previous head must match as well, or a frozen shot would still be drawn moving between
    // two ticks.
    EXPECT_EQ(duel.live().at(0).head_prev, before.head);
    EXPECT_EQ(duel.live().at(0).age, before.age);
}

TEST(Projectiles, TheCapTakesTheOldestLooseShots) {
    Duel duel(weapon_boomerang);
    equip(duel.attacker, ItemKind::weapon, {weapon_boomerang, weapon_uzi});
    attack_fire(duel.world, duel.attacker, {});
    // One boomerang and max_projectiles_per_fighter + 1 bullets are two over the cap. Index 0 is
    // the oldest but is spared, so the two oldest bullets, 1 and 2, are marked dead; they stay in
    // the list.
    for (int i = 0; i < max_projectiles_per_fighter + 1; ++i) {
        attack_fire(duel.world, duel.attacker, {.slot = 1});
    }
    projectiles_cap(duel.world);
    for (std::size_t i = 0; i < duel.live().size(); ++i) {
        EXPECT_EQ(duel.live()[i].dead, i == 1 || i == 2) << i;
    }
}

TEST(Projectiles, AStuckArrowCarriesOnlyItsOwnerAndNotToTheEnd) {
    Duel duel(weapon_bow);
    duel.fire();
    duel.run_until([&] { return duel.live().at(0).latched; });
    const auto footholds = [&](const Fighter& fighter) {
        // The stage starts empty, so its one-way boxes are just those collected for this fighter.
        Stage stage;
        stage_boxes_collect(duel.world.projectiles, fighter, stage);
        return stage.oneway_boxes.size();
    };
    EXPECT_EQ(footholds(duel.attacker), 1U);
    EXPECT_EQ(footholds(duel.target), 0U);
    tick(duel.world, 2 * ticks_per_second);
    ASSERT_EQ(duel.live().size(), 1U);
    // The arrow is still in the list here, but it has stopped being a foothold ahead of its own
    // end.
    EXPECT_EQ(footholds(duel.attacker), 0U);
}

TEST(Projectiles, AreDrawnTurningTheShortWay) {
    Projectile shot = {.head = {10, 20}, .angle = -3.1f, .angle_prev = 3.1f};
    projectiles_interpolate({&shot, 1}, 0.5f);
    EXPECT_EQ(shot.head, (Vec2{5, 10}));
    // From 3.1 to -3.1 the short way crosses pi and is about 0.083 long, so halfway lies at about
    // 3.1416. A plain average would give 0, the opposite direction.
    EXPECT_NEAR(shot.angle, pi, 1e-5f);
}

TEST(WeaponSheet, ShowsWhatIsFired) {
    for (WeaponId weapon = 0; weapon < weapon_id_count; ++weapon) {
        // A bow rounds its damage as it fires, and a detonator fires nothing.
        if (weapon == weapon_bow || weapon == weapon_mine) continue;
        SCOPED_TRACE(weapon_table[weapon].name);
        Duel duel(weapon, 600, 2);
        duel.wear({trinket_splitter, trinket_accelerator, trinket_gloves});
        const WeaponSheet sheet = weapon_stats(duel.attacker, weapon, 2, false);
        // No time passes in this update, so cooldowns[0] still holds the full interval when it is
        // compared with the sheet.
        firing_update(duel.world, duel.attacker, 0.0f);
        EXPECT_EQ(sheet.shots, std::ssize(duel.live()));
        EXPECT_NEAR(sheet.damage, duel.live().at(0).damage, 1.0f);
        EXPECT_EQ(sheet.interval, duel.attacker.cooldowns[0]);
        if (sheet.speed_changed) {
            EXPECT_EQ(sheet.speed, duel.live().at(0).speed);
        }
        EXPECT_TRUE(sheet.shots_changed && sheet.interval_changed && !sheet.spread_changed);
    }
}

TEST(WeaponSheet, KnowsTheOddAttacks) {
    Fighter fighter;
    equip(fighter, ItemKind::trinket, {trinket_splitter});
    EXPECT_FLOAT_EQ(weapon_stats(fighter, weapon_lance, 0, false).range, 0.29f * 890 * 0.35f);
    // The splitter's copies do not lower or raise this figure by themselves: the limit counts
    // middle copies.
    EXPECT_EQ(weapon_stats(fighter, weapon_grimoire, 1, false).out_at_once, 6);
    const WeaponSheet teleport = weapon_stats(fighter, weapon_grimoire, 0, true);
    // The charged grimoire attack is one shot even with the splitter on.
    EXPECT_EQ(teleport.shots, 1);
    EXPECT_EQ(teleport.blast_radius, 30.0f);
    const WeaponSheet mine = weapon_stats(fighter, weapon_mine, 0, true);
    EXPECT_EQ(mine.blast_radius, 42.0f);
    // Agrees with the two charged mines that can be fired before the next is refused.
    EXPECT_EQ(mine.out_at_once, 2);
    const WeaponSheet detonator = weapon_stats(fighter, weapon_mine, 0, false);
    EXPECT_FALSE(detonator.shows_damage || detonator.shots_changed);
    EXPECT_EQ(detonator.blast_radius, 0.0f);
}

}  // namespace
