/*
 * Checks how a saved loadout reaches the fighter. The hotkey marks one as pending, and
 * loadout_equip then sends commands frame by frame until the fighter matches or the attempt is
 * dropped. Most tests load big_loadout from settings text, press the key through press_hotkey and
 * look at the fighter, the profile and the number of sounds.
 */
#include <gtest/gtest.h>

#include <utility>

#include "sim/match/setup.hpp"
#include "support/profile.hpp"

namespace {

// It takes more commands than the queue holds.
constexpr std::string_view big_loadout =
    "loadout_4_weapons=,Bow:2,Bow:3,Whip:2,Uzi:3,Mine:2,Lance:3,Flail:2,Hammer:3\n"
    "loadout_4_trinkets=Boots:3,,Wings:2,Gloves:2,Feather:3\n";

/// Presses Shift + 4 and plays on. Returns how often the equip sound was due.
int press_hotkey(ProfileRig& game) {
    // Loadouts count from 0 here and from 1 in the settings, so this is loadout_4.
    game.input.digit_loadout = 3;
    int sounds = 0;
    for (int tick = 0; tick < 60; ++tick) sounds += game.step();
    return sounds;
}

TEST(Loadouts, TheSandboxGetsExactlyWhatWasSaved) {
    ProfileRig game(big_loadout);
    // The commands are spread over several ticks, yet the sound is due only once.
    EXPECT_EQ(press_hotkey(game), 1);
    EXPECT_FALSE(game.profile.pending_loadout);
    EXPECT_EQ(game.profile.weapon_slots, 9);
    EXPECT_EQ(game.profile.trinket_slots, 5);

    loadout_store(game.profile, game.fighter(), 0);
    // Storing the fighter into another place must give back the same list, empty slots and levels
    // included.
    EXPECT_EQ(game.profile.loadouts[0], game.profile.loadouts[3]);
    EXPECT_EQ(press_hotkey(game), 0) << "nothing is left to change";
}

TEST(Loadouts, PicksTakeTheFirstItemsThatTheRulesAllow) {
    for (const bool duplicates : {false, true}) {
        ProfileRig game(big_loadout);
        game.world.match.rules.weapons.duplicates = duplicates;
        match_setup(game.world);
        EXPECT_EQ(press_hotkey(game), 1);

        const Fighter& fighter = game.fighter();
        EXPECT_EQ(fighter.weapon_ids[0], weapon_bow);
        // A match has two weapon slots. The empty first entry is passed over, so Bow comes first;
        // the second Bow is taken only if duplicates are allowed, otherwise Whip follows.
        EXPECT_EQ(fighter.weapon_ids[1], duplicates ? weapon_bow : weapon_whip);
        EXPECT_EQ(fighter.trinket_ids[1], trinket_wings);
        // The Bow was saved at level 2, but in a match it begins at the lowest level, which is
        // stored as 0.
        EXPECT_EQ(fighter.weapon_slot_levels[0], 0);
        EXPECT_EQ(game.profile.weapon_slots, 2);
    }
}

TEST(Loadouts, TheHotkeyDoesNothingWhenEmptyTypingOrReady) {
    ProfileRig empty;
    EXPECT_EQ(press_hotkey(empty), 0);

    ProfileRig typing(big_loadout);
    typing.input.typing = true;
    EXPECT_EQ(press_hotkey(typing), 0);

    ProfileRig ready(big_loadout);
    match_setup(ready.world);
    ready.world.match.readied[0] = true;
    EXPECT_EQ(press_hotkey(ready), 0);
}

TEST(Loadouts, ASpectatorsHotkeyIsNotKeptForLater) {
    ProfileRig game(big_loadout);
    match_setup(game.world);
    game.input.digit_loadout = 3;
    // Without a seat the request is dropped at once. If it stayed pending, it would change the
    // fighter as soon as the player got one.
    loadout_equip(game.profile, game.input, game.world, seats_for_one_player(no_slot));
    EXPECT_FALSE(game.profile.pending_loadout);
}

TEST(Loadouts, OneThatTheWorldRefusesIsGivenUp) {
    ProfileRig game(big_loadout);
    loadout_select(game.profile, game.world.match, 3);
    int attempts = 0;
    for (int frame = 0; frame < 20; ++frame) {
        loadout_equip(game.profile, game.input, game.world, game.seats);
        // The world is never stepped. Emptying the queue by hand makes it look as if the commands
        // were taken and had no effect, so each frame with new commands counts as one attempt.
        attempts += std::exchange(game.input.device_slots[keyboard_device].command_count, 0) > 0;
    }
    EXPECT_EQ(attempts, 6);
}

}  // namespace
