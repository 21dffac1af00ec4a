/*
 * Checks how a scene turns the simulation's cues into sounds, particles, floating texts, rumbles
 * and menu changes. Tests either call a cue on the scene or let ticks raise it through world.cues,
 * then read what it left in the effects, the rig and the voices. Muting holds back the traces, but
 * a charge sound must still stop and the menu must still close. Effects pile up between calls, so
 * a test that counts afresh clears them first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "present/player_colors.hpp"
#include "scene_test.hpp"
#include "support/brawl.hpp"
#include "support/log.hpp"

namespace {

using Rumbles = std::vector<SceneRig::Rumble>;

/// Every sound is a short click, and the device is paused, so none ends by itself.
struct SceneSound : SceneTest {
    SceneSound() {
        // SDL reads this hint when its audio starts, so it has to be set before audio_open. The
        // override priority also beats an environment variable, which keeps the tests off real
        // speakers.
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        audio_open(rig.sound, no_sounds.folder);
        SDL_PauseAudioDevice(rig.sound.device);
        // Each sound gets samples in memory, so no file is needed: 441 of them at 22050 a second
        // last 20 ms.
        rig.sound.sounds.fill({std::vector<std::int16_t>(441, 8192), 1, 22050});
    }

    /// Whether it has started since the last time that this was asked.
    bool started(SoundId id) { return std::exchange(rig.sound.ready_at_ns[index_of(id)], 0) != 0; }

    // A paused device takes nothing out of a stream, so bytes stay queued until the voice is
    // stopped. SDL answers -1 for a failed query, which counts as silent.
    int voices_sounding() const {
        return static_cast<int>(std::ranges::count_if(rig.sound.voices, [](const Voice& voice) {
            return SDL_GetAudioStreamQueued(voice.stream.get()) > 0;
        }));
    }

    TestResources no_sounds;
    LogCapture log;  ///< swallows the complaints about them
};

TEST_F(SceneSound, MutedSceneMakesNoSoundAndNoEffect) {
    world = brawl_world(GameMode::deathmatch, 7, 0);
    // The assignment above replaces the whole world, so the scene is hooked up after it.
    world.cues = &scene;
    world.fighters[0].is_bot = false;
    // The ticks raise whatever the fight brings, and the three direct calls make sure of a hit, a
    // level change and a deal.
    const auto cues_raise = [&] {
        tick(world, 10 * ticks_per_second);
        scene.hit_land({.damage = 10, .attacker = 0, .target = 1});
        scene.level_change(1);
        scene.loadout_deal(0);
    };
    const auto traces = [&] {
        return std::array{voices_sounding() > 0,           !effects.particles.empty(),
                          !effects.afterimages.empty(),    !effects.muzzle_flashes.empty(),
                          !effects.floating_texts.empty(), !effects.dps_samples.empty(),
                          effects.trauma > 0.0f,           !rig.rumbles.empty()};
    };
    // Only the WorldState part is copied. Putting it back through the cast below rewinds the fight
    // but leaves world.cues pointing at the scene.
    const WorldState start = world;

    scene.muted = true;
    cues_raise();
    // The extra brackets keep the comma between the template arguments from splitting the macro's
    // own.
    EXPECT_EQ(traces(), (array_filled<bool, 8>(false)));

    // The same ticks leave every kind of trace when they are shown.
    static_cast<WorldState&>(world) = start;
    scene.muted = false;
    cues_raise();
    EXPECT_EQ(traces(), (array_filled<bool, 8>(true)));
}

TEST_F(SceneSound, ChargeStopsEvenInAMutedTickButSparesAnotherSound) {
    scene.charge_start(fighter);
    ASSERT_EQ(voices_sounding(), 1);
    scene.muted = true;
    scene.charge_stop(fighter);
    EXPECT_EQ(voices_sounding(), 0);

    scene.muted = false;
    // Besides checking the first start, this wipes its mark, so the next charge_start meets a
    // sound that looks unplayed.
    ASSERT_TRUE(started(SoundId::charge));
    scene.charge_start(fighter);
    // As many other sounds as there are voices push the charge out of its own. Counting from 1
    // keeps the charge itself out of them.
    for (int i = 1; i <= voice_count; ++i) {
        scene.sound_trigger(SoundId{static_cast<int>(SoundId::charge) + i});
    }
    scene.charge_stop(fighter);
    // The voice that the charge had now plays something else, so stopping the charge must leave
    // every voice busy.
    EXPECT_EQ(voices_sounding(), voice_count);
}

TEST_F(SceneSound, VacuumStartsOnceLoopsAndStops) {
    equip(fighter, ItemKind::weapon, {weapon_vacuum});
    hold(fighter, {Action::attack});
    rig.step(3);
    EXPECT_TRUE(started(SoundId::vacuum_start));
    ASSERT_TRUE(scene.loop_voices[0]);
    // The voice itself is kept by reference, so its loop can still be looked at once the scene has
    // let go of it.
    const Voice& loop = rig.sound.voices[scene.loop_voices[0].voice];

    rig.step(20);
    // The attack was held for 20 more ticks, yet the starting sound did not play again.
    EXPECT_FALSE(started(SoundId::vacuum_start));
    EXPECT_NE(loop.looping, nullptr);

    hold(fighter, {});
    rig.step(2);
    EXPECT_TRUE(started(SoundId::vacuum_stop));
    EXPECT_EQ(loop.looping, nullptr);
}

TEST_F(SceneSound, OnlyALocalHumanHearsTheirDeal) {
    scene.loadout_deal(1);
    EXPECT_FALSE(started(SoundId::equip));
    scene.loadout_deal(0);
    EXPECT_TRUE(started(SoundId::equip));
}

TEST_F(SceneTest, HitsRumbleBothWaysButOnlyDamageDealtIsMetered) {
    scene.hit_land({.damage = 9, .attacker = 0, .target = 1});
    scene.hit_land({.damage = 30, .attacker = 1, .target = 0});
    scene.hit_land({.damage = 60, .attacker = 0, .target = 0});
    scene.hit_land({.damage = 50, .attacker = 1, .target = first_object_target});
    // Only the 9 that fighter 0 dealt to another counts, and it reads as 3.0. Damage taken, done
    // to oneself or dealt by someone else adds nothing.
    EXPECT_EQ(dps_compute(effects), 3.0f);
    // Strength follows damage / 60: 9 gives 0.15, 30 gives 0.5 and 60 gives 1.0. A hit dealt has
    // 60 as its second number and a hit taken 180. Hitting oneself rumbles once, as a hit taken.
    EXPECT_EQ(rig.rumbles, (Rumbles{{0, 60, 0.15f}, {0, 180, 0.5f}, {0, 180, 1.0f}}));
    ASSERT_EQ(effects.floating_texts.size(), 4U);
    EXPECT_EQ(effects.floating_texts[1].color, player_color(world.match.colors[1]));

    effects_clear(effects);
    rig.rumbles.clear();
    rig.damage_numbers = rig.rumble_on = false;
    scene.hit_land({.damage = 9, .attacker = 0, .target = 1});
    EXPECT_TRUE(effects.floating_texts.empty() && rig.rumbles.empty());
    // The samples were cleared too, so this 3.0 comes from the new hit: the meter runs even with
    // numbers and rumble switched off.
    EXPECT_EQ(dps_compute(effects), 3.0f);
}

TEST_F(SceneTest, MenuClosesEvenInAMutedTickUnlessOnlyBotsPlay) {
    scene.muted = rig.menu_open = true;
    scene.match_start();
    EXPECT_FALSE(rig.menu_open);

    fighter.is_bot = rig.menu_open = true;
    scene.match_start();
    EXPECT_TRUE(rig.menu_open);
    // Entering the sandbox closes the menu even though the fighter is still a bot.
    scene.sandbox_enter();
    EXPECT_FALSE(rig.menu_open);
}

TEST_F(SceneTest, LevelTextRisesFromTheHatUnlessTheMenuIsOpen) {
    world.match.fashion[0] = 9;
    scene.level_change(-1);
    rig.menu_open = true;
    scene.level_change(1);
    // The second change came with the menu open and left nothing, so the one text is that of the
    // first.
    ASSERT_EQ(effects.floating_texts.size(), 1U);
    EXPECT_EQ(effects.floating_texts[0].text, "Level Down");
    EXPECT_EQ(effects.floating_texts[0].color, color_grey);
    EXPECT_LT(effects.floating_texts[0].position.y, fighter.y);
}

TEST_F(SceneTest, EachFreshCheerSplatsOnce) {
    Match& match = world.match;
    // Adds that many cheers under rising serials, each in the ring place of its serial modulo
    // max_cheers, then updates the scene once. A splat is 12 particles, so the division gives the
    // number of splats.
    const auto splats_after = [&](int cheers, float age) {
        for (; cheers > 0; --cheers, ++match.cheer_count) {
            match.cheers[match.cheer_count % max_cheers] = {{}, age, 1, match.cheer_count};
        }
        effects_clear(effects);
        scene_update(scene);
        return static_cast<int>(effects.particles.size()) / 12;
    };
    EXPECT_EQ(splats_after(2, 0.0f), 2);
    // Both markers are still in the ring at age 0, so it is the serials already seen that stop a
    // repeat.
    EXPECT_EQ(splats_after(0, 0.0f), 0);
    EXPECT_EQ(splats_after(1, 0.6f), 0) << "it came with a loaded world";
    // The ring keeps only the newest max_cheers of the 40, and the overwritten ones cannot splat.
    EXPECT_EQ(splats_after(40, 0.0f), max_cheers);

    // The count falls back to 0 for a new match. The update without cheers lets the scene notice,
    // so that serial 0 is fresh again.
    match.cheer_count = 0;
    EXPECT_EQ(splats_after(0, 0.0f), 0);
    EXPECT_EQ(splats_after(1, 0.0f), 1) << "the first of the next match";

    // A loaded world may count cheers far beyond the cursor, and may hold an empty marker under
    // the serial that is due.
    match.cheer_count = (1 << 30) - 2;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(splats_after(1, 0.0f), 1);
    // Walking from serial to serial would take about a billion steps here, which this limit rules
    // out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    match.cheers[match.cheer_count % max_cheers] = {{}, 0.0f, no_slot, match.cheer_count};
    ++match.cheer_count;
    EXPECT_EQ(splats_after(0, 0.0f), 0);
}

TEST_F(SceneTest, OnlyBoostedProjectilesSpark) {
    Projectile punch = {.power = 1.0f, .previous_owner = no_slot};
    for (int i = 0; i < 100; ++i) scene.projectile_sparks(punch);
    EXPECT_TRUE(effects.particles.empty());

    SDL_srand(1);
    punch.power = 1.3f;
    // At power 1.3 about three calls in ten spark, so 1000 calls give some 300. The fixed seed
    // makes the count repeatable.
    for (int i = 0; i < 1000; ++i) scene.projectile_sparks(punch);
    EXPECT_NEAR(static_cast<double>(effects.particles.size()), 300.0, 50.0);
}

}  // namespace
