/*
 * Checks what the display makes of scenes set by hand: names, clocks, banners, rankings, markers,
 * tips, hints, meters and the choice of whom to follow. Some tests call a function and compare its
 * text or position; others run display ticks and read the state kept in the Hud. No test runs a
 * world tick, so cooldowns, timers and positions stay as written until the test changes them. The
 * order of setting up matters: match_set marks all but slot 0 as bots, and members_set then turns
 * the named slots into people.
 */
#include <algorithm>

#include "hud_fixture.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/match_overlay.hpp"
#include "ui/hud/picks/screen.hpp"
#include "ui/hud/players/nameplates.hpp"
#include "ui/hud/players/names.hpp"
#include "ui/hud/race.hpp"
#include "ui/hud/tips/tips.hpp"
#include "world/items/loadout.hpp"

using Display = HudFixture;

TEST_F(Display, NamesTellEveryFighterApart) {
    match_set(4);
    game.seats.devices[2] = first_pad_device;
    world.fighters[2].is_bot = false;
    EXPECT_EQ(player_display_name(context, 0), "Fighter");
    EXPECT_EQ(player_display_name(context, 1), "Bot 2");
    EXPECT_EQ(player_display_name(context, 2), "Player 3");

    // Slot 3 gets no member and stays a bot. The second "Ann" is numbered by how often the name
    // has come up, not by her slot.
    members_set({"Ann", "Bo", "Ann"}, 1);
    EXPECT_EQ(player_display_name(context, 0), "Ann");
    EXPECT_EQ(player_display_name(context, 2), "Ann (2)");
    EXPECT_EQ(player_display_name(context, 3), "Bot 4");
}

TEST_F(Display, SpectatorDoesNotLendTheirNameToABot) {
    match_set(2);
    // match_set leaves slot 0 not marked as a bot, so the name "Bot 1" comes from there being
    // neither a member nor a seat for it.
    members_set({}, no_slot);
    EXPECT_EQ(player_display_name(context, 0), "Bot 1");
}

TEST_F(Display, ClockCountsDownToALimitAndElseUp) {
    // Seconds are rounded up in both directions. Of 180 seconds, 61.2 fought leave 118.8, shown as
    // 1:59; without a limit the same 61.2 reads 1:02. The countdown starts at exactly 5 left, so
    // 5.1 left shows 0:06 and no countdown. Past the limit the clock stays at 0:00.
    const struct {
        int limit_minutes;
        float fought;
        const char* clock;
        int countdown;
    } cases[] = {{3, 61.2f, "1:59", 0},  {3, 174.9f, "0:06", 0}, {3, 175.0f, "0:05", 5},
                 {3, 179.5f, "0:01", 1}, {3, 182.0f, "0:00", 0}, {0, 61.2f, "1:02", 0}};
    match_set(2);
    for (const auto& row : cases) {
        match.rules.timer = row.limit_minutes;
        match.round_timer = row.fought;
        EXPECT_EQ(round_clock_text(match), row.clock);
        EXPECT_EQ(countdown_second(match), row.countdown) << row.clock;
    }
}

TEST_F(Display, BannerCountsDownUntilEveryoneIsReady) {
    match_set(2, MatchPhase::picks);
    match.phase_timer = 2.3f;
    match.readied[1] = true;
    // 2.3 seconds left are shown as 3, rounded up like the clock.
    EXPECT_EQ(countdown_second(match), 3);
    RoundBanner banner = round_banner_text(world);
    EXPECT_EQ(banner.title + "|" + banner.subtitle + "|" + banner.ready, "Round 1|3|1/2 Ready");

    match.readied[0] = true;
    // With one win each, the next round decides the match, which changes the title. Everyone being
    // ready replaces the number with "Starting...".
    match.scores = {1, 1};
    banner = round_banner_text(world);
    EXPECT_EQ(banner.title + "|" + banner.subtitle, "Final Round|Starting...");
}

TEST_F(Display, RaceRanksFinishersFirstAndKeepsTiesInSlotOrder) {
    match_set(5);
    // A negative time means not finished. Slot 4 leads with 3.0, slots 0 and 2 tie at 12.5, and 1
    // and 3 come last in slot order.
    match.finish_times = {12.5f, -1.0f, 12.5f, -1.0f, 3.0f};
    EXPECT_EQ(race_ranking(world), (std::vector{4, 0, 2, 1, 3}));
    EXPECT_EQ(race_time_text(62.5f), "1:02.50");
    // Rounding to hundredths comes before the split into minutes; the other way round this would
    // read "0:60.00".
    EXPECT_EQ(race_time_text(59.999f), "1:00.00");
    EXPECT_EQ(race_time_text(-1.0f), "DNF");
}

TEST_F(Display, MarkerPointsOutOfViewAndItsNameStaysOnTheCanvas) {
    constexpr Vec2 name = {140.0f, 12.0f};
    EXPECT_FALSE(offscreen_marker_place({639.0f, 1.0f}, name));

    // x = 640 is the first column out of view. The arrow stands 8 inside the edge at 632, and the
    // name, 140 wide from 482, ends 10 before it at 622. Its y is 180 less half its height.
    const OffscreenMarker right = offscreen_marker_place({640.0f, 180.0f}, name).value();
    EXPECT_EQ(vec2_round(right.arrow), (Vec2{632.0f, 180.0f}));
    EXPECT_FLOAT_EQ(right.rotation, half_pi);
    EXPECT_EQ(right.name, (Vec2{482.0f, 174.0f}));

    for (const Vec2 point : {Vec2{-3000, -1700}, {3000, 1900}, {-10, 355}, {320, -900}}) {
        const Vec2 corner = offscreen_marker_place(point, name).value().name;
        // A corner at x = 500 makes the name end right at 640. The box is one unit larger than
        // that so that this corner still lies inside.
        EXPECT_TRUE(box_contains({0, 0, 641 - name.x, 361 - name.y}, corner)) << point.x;
    }
}

TEST_F(Display, SpectatorSeesAMarkerForTheFighterInTheFirstSlot) {
    match_set(2);
    world.fighters[0].x = 5000.0f;  // far to the right of the view
    world.fighters[1].x = 320.0f;
    world.fighters[1].y = 180.0f;
    // Clears the vertices first, so whatever is there afterwards comes from the markers. Fighter 1
    // stands in view and adds none.
    const auto markers_drawn = [&] {
        game.renderer.vertices.clear();
        offscreen_markers_draw(context, {0.0f, 0.0f});
        return !game.renderer.vertices.empty();
    };

    members_set({"Ann", "Bo"}, 0);
    EXPECT_FALSE(markers_drawn()) << "the player's own fighter";
    // A spectator has no slot, which must not be taken for slot 0, whose own marker is left out.
    members_set({"Ann", "Bo"}, no_slot);
    EXPECT_TRUE(markers_drawn());
}

TEST_F(Display, TipsFavourWhatIsRelevantAndNeverRepeat) {
    // Rows of the tip table; tips added or moved there change these numbers.
    constexpr int general = 1, hammer = 23, wings = 62, offline = 66, online = 67, in_menu = 69;
    fighter_set_slot(world.fighters[0], ItemKind::trinket, 0, trinket_wings);
    game.menu.open = true;
    for (const int row : {wings, offline, in_menu}) EXPECT_EQ(tip_weight(context, row), 1.5f);
    for (const int row : {general, hammer, online}) EXPECT_EQ(tip_weight(context, row), 1.0f);

    for (int change = 0; change < 300; ++change) {
        const int before = hud.tip_index;
        ticks();
        ASSERT_NE(hud.tip_index, before);
        // Makes the next tick change the tip at once. The first pass needs no such push, as the
        // first tick already picks a tip.
        hud.tip_timer = tip_duration;
    }
}

TEST_F(Display, UsedControlLosesItsHintForGoodButNotWhileSpectating) {
    const auto fade = [&](ControlHint hint) { return hud.hint_fades[index_of(hint)]; };
    ticks();
    world.fighters[0].input.buttons = action_bit(Action::jump) | action_bit(Action::right);
    ticks();
    world.fighters[0].input.buttons = 0;
    // The hint goes on fading after the buttons are released; one use is enough.
    ticks(14);
    EXPECT_NEAR(fade(ControlHint::jump), 0.5f, 0.001f);
    EXPECT_EQ(fade(ControlHint::attack), 1.0f);
    EXPECT_TRUE(game.profile.dirty);

    match_set(2);
    members_set({"Ann", "Bo"}, no_slot);
    // Slot 0 is now someone else's fighter, so their attack teaches this player nothing and the
    // learned hints stay as they were.
    world.fighters[0].input.buttons = action_bit(Action::attack);
    ticks();
    EXPECT_EQ(game.profile.hints_learned,
              hint_bit(ControlHint::jump) | hint_bit(ControlHint::move));
}

TEST_F(Display, MetersShowSlowWeaponsAndCloseRanks) {
    Fighter& fighter = world.fighters[0];
    fighter_set_slot_counts(fighter, 3, 1);
    fighter.weapon_ids = {weapon_hammer, weapon_uzi, weapon_rocket_launcher};
    // The launcher is given half of its own cooldown, so its meter reads 0.5 whatever the weapon's
    // numbers are.
    fighter.cooldowns = {0.1f, 0.01f, fighter_weapon_stats(fighter, 2).cooldown * 0.5f};
    const PerItemSlot<SideMeter>& meters = hud.meters[index_of(ItemKind::weapon)];
    ticks(6);
    EXPECT_EQ(meters[1].fade, 0.0f);
    EXPECT_FLOAT_EQ(meters[2].value, 0.5f);
    // Position counts shown meters, not slots: the uzi has none, so the launcher comes right after
    // the hammer.
    EXPECT_EQ(meters[2].position, 1.0f);

    fighter.cooldowns[0] = 0.0f;
    // The launcher's meter keeps its place until the hammer's has faded out, then slides up by 0.2
    // in the tick that ends the fade.
    while (meters[0].fade > 0.0f) {
        ASSERT_EQ(meters[2].position, 1.0f);
        ticks();
    }
    EXPECT_FLOAT_EQ(meters[2].position, 0.8f);
}

TEST_F(Display, FallenPlayerFollowsTheirAttackerAndCanSwitch) {
    // Holds the keys for two ticks and releases them for two, so that the next tap counts as a new
    // press. With no actions it just lets four ticks pass.
    const auto tap = [&](std::initializer_list<Action> actions) {
        for (const bool down : {true, false}) {
            for (const Action action : actions) key_hold(action, down);
            ticks(2);
        }
        return hud.spectate_target;
    };
    match_set(4);
    EXPECT_EQ(tap({Action::right}), no_slot);

    world.fighters[0].in_play = false;
    world.fighters[0].last_attacker = 3;
    EXPECT_EQ(tap({}), 3);
    // Slot 0 is out, so going right from 3 wraps round to 1, and going left from 1 leads back to
    // 3. Both directions at once cancel out.
    EXPECT_EQ(tap({Action::right}), 1);
    EXPECT_EQ(tap({Action::left, Action::right}), 1);
    EXPECT_EQ(tap({Action::left}), 3);
    game.menu.open = true;
    EXPECT_EQ(tap({Action::left}), 3);

    world.fighters[3].in_play = false;
    world.fighters[3].last_attacker = 2;
    // When the one being followed falls, the view goes on to whoever brought them down.
    EXPECT_EQ(tap({}), 2);
    world.fighters[1].in_play = world.fighters[2].in_play = false;
    EXPECT_EQ(tap({}), no_slot);
}
