/*
 * Checks the settings as text, by loading key=value lines into a ProfileRig and writing them out
 * again. full_file holds the keys in the order in which they are written, so a whole round trip
 * can be compared as one string. Other tests load single lines, compare them with the defaults,
 * and look up one value with saved. The Sandbox tests check which fighter and rules are written
 * while a match or an online game has taken over the world.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/text.hpp"
#include "sim/match/setup.hpp"
#include "support/profile.hpp"

namespace {

// No value here is its default, except the mode, which never survives a load. Players' files hold
// these keys: renaming one loses their setting.
constexpr std::string_view full_file =
    R"(name=Ada = Lovelace
color=7
volume=35
mute=1
fullscreen=1
vsync=0
weapon_slots=3
trinket_slots=4
collision=1
screenshake=0
hud_dps=1
hud_speed=1
hud_aim=0
server_url=ws://127.0.0.1:9/x?a=b
rules_open=0
mute_unfocused=0
damage_numbers=0
rumble=0
stick_deadzone=15
window_scale=3
chat=0
ping=0
tips=0
hud_fps=1
fps_limit=144
fashion=23
hints_learned=move,down,chat
bind_left=5,13
bind_right=6,14
bind_up=8,11
bind_down=9,12
bind_jump=514,25
bind_attack=515,2
bind_charge=-1,110
bind_level_down=10,-1
bind_level_up=11,104
bind_ready=12,105
bind_next_weapon=13,7
bind_previous_weapon=14,8
bind_menu=15,4
bind_chat=40,5
rules_mode=0
rules_players=5
rules_timer=4
rules_health=1234.5
rules_health_multiplier=1.25
rules_bot_fill=1
rules_best_of=7
weapons_period=3
weapons_slots=4
weapons_start_level=2
weapons_timing=2
weapons_choice=0
weapons_duplicates=1
weapons_level_up=0
weapons_mirror=1
trinkets_period=1
trinkets_slots=9
trinkets_start_level=3
trinkets_timing=1
trinkets_choice=0
trinkets_duplicates=1
trinkets_level_up=0
trinkets_mirror=1
sandbox_x=220.5
sandbox_y=280
sandbox_slot=2
sandbox_pvp=1
sandbox_weapons=Rocket Launcher:3,,Bow:2,,,,,,
sandbox_weapon_levels=Fist:1,Sword:2,Hammer:3,Lance:1,Whip:1,Flail:1,Boomerang:1,Grapple:1,Bow:1,)"
    "Blaster:1,Uzi:1,Shotgun:1,Bolter:1,Rocket Launcher:1,Grenade Launcher:1,Mine:1,"
    R"(Flamethrower:1,Vacuum:1,Grimoire:3
sandbox_trinkets=,Gloves:2,,Gloves:3,,,,,
sandbox_trinket_levels=Gloves:1,Energy Drink:2,Boxing Glove:1,Accelerator:1,Hourglass:1,)"
    "Enlarger:1,Diazepam:1,The Good Stuff:1,Splitter:1,Doubler:1,Dual Wield:1,Ricochet:1,"
    "Tesla Coil:1,Recoil Coil:1,Shock Absorber:1,Shrinker:1,Embiggener:1,Pebble Helmet:1,Boots:1,"
    R"(Speedometer:1,Wings:1,Feather:1,Iron Weights:1,Climb Claw:3
stats_damage=9876543210
stats_kills=10,2
stats_wins=3,1
stats_weapon_times=Sword:12.5,Bow:3.0
stats_trinket_times=Gloves:7.2
loadout_1_weapons=
loadout_1_trinkets=
loadout_3_weapons=Sword:2,,Bow:1
loadout_3_trinkets=,Wings:3,,
loadout_9_weapons=,,,,,,,,Mine:3
loadout_9_trinkets=Boots:1
)";

/// The value that the game would save under that key.
std::string saved(ProfileRig& game, const std::string& key) {
    // The added line break lets the first key be found like all others, and keeps a key from
    // matching the end of a longer one.
    const std::string text = "\n" + settings_write(game.context());
    const std::size_t line = text.find("\n" + key + "=");
    if (line == std::string::npos) return "(absent)";
    // The 2 skips the line break and the equals sign: for "color" the value starts 7 characters
    // after the break.
    const std::size_t start = line + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

TEST(Settings, AFullProfileSurvivesLoadAndSave) {
    ProfileRig game(full_file);
    EXPECT_EQ(game.profile.volume, 0.35f);
    EXPECT_EQ(game.input.bindings[index_of(Action::jump)], (Binding{code_mouse_middle, 25}));
    EXPECT_EQ(game.world.match.rules.weapons.slots, 4);
    EXPECT_EQ(game.fighter().weapon_ids[2], weapon_bow);
    // Levels are saved from 1 and stored from 0, so Bow:2 gives 1.
    EXPECT_EQ(game.fighter().weapon_slot_levels[2], 1);
    // An empty list still counts as one empty slot, and ",Wings:3,," counts as four. Both must be
    // kept for the text to come back unchanged.
    EXPECT_EQ(game.profile.loadouts[0].weapons.count, 1);
    EXPECT_EQ(game.profile.loadouts[2].trinkets.count, 4);
    EXPECT_EQ(game.stats.kills[stats_online], 2);

    // A fighter is put back one pixel above its place, and falls from there.
    game.fighter().y += 1.0f;
    EXPECT_EQ(settings_write(game.context()), full_file);
}

TEST(Settings, EachKeyChangesOnlyItsOwnSetting) {
    ProfileRig defaults;
    const std::string untouched = settings_write(defaults.context());
    // The sandbox, stats and loadout lines are left out, since this test takes each line on its
    // own.
    for (const std::string_view line : text_lines(full_file.substr(0, full_file.find("sandbox")))) {
        const std::string key(text_cut(line, '=')->before);
        const std::string default_line = key + "=" + saved(defaults, key);
        std::string expected = untouched;
        // The line break put in front shifts the text by one, so the position of the break before
        // the key is the position of the key in the untouched text. One replaced line is then the
        // only difference allowed.
        expected.replace(("\n" + untouched).find("\n" + key + "="), default_line.size(), line);
        ProfileRig game(line);
        EXPECT_EQ(settings_write(game.context()), expected) << line;
    }
}

TEST(Settings, BadValuesAreClampedOrIgnored) {
    // Numbers beyond a limit are mostly moved to it, while nan and unknown choices give the
    // default. In a pair of bindings each half is judged alone: "30,64" keeps the 30 and drops the
    // 64, but a lone "30" is refused. Bad entries in a list do not spoil the good ones, and a
    // loadout with trinkets but no weapons line is not kept.
    const struct {
        std::string key, loaded, kept;
    } cases[] = {
        {"name", "", "Fighter"},
        {"name", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
        {"volume", "150", "100"},
        {"volume", "-5", "0"},
        {"color", "99999999999999999999", "-1"},  // SDL wraps it to -1, which is automatic
        {"color", "-7", "-1"},
        {"fashion", "24", "0"},
        {"fashion", "5\nfashion=24", "0"},
        {"window_scale", "7", "0"},
        {"fps_limit", "75", "0"},
        {"weapon_slots", "0", "1"},
        {"hints_learned", "jumped,jump,reset", "reset"},
        {"hints_learned", "jump,reset\nhints_learned=menu", "jump,menu,reset"},
        {"bind_jump", "30", "44,0"},
        {"bind_jump", "517,3", "44,3"},
        {"bind_jump", "30,64", "30,0"},
        {"bind_jump", "-2,112", "44,0"},
        {"rules_mode", "1", "0"},
        {"rules_best_of", "4", "5"},
        {"rules_players", "12", "8"},
        {"rules_timer", "2147483647", "10"},
        {"rules_health", "nan", "250"},
        {"rules_health", "1e300", "250"},
        {"rules_health", "-3", "10"},
        {"rules_health_multiplier", "inf", "2"},
        {"rules_health_multiplier", "1e30", "5"},
        {"weapons_period", "0", "1"},
        {"trinkets_timing", "9", "2"},
        {"sandbox_slot", "8", "1"},
        {"sandbox_weapons", "Spoon:2,Bow:-2147483648,Whip:3", ",Bow:1,,,,,,,"},
        {"sandbox_weapons", "Bow:99999999999999999999", "Bow:1,,,,,,,,"},  // wraps to -1
        {"stats_damage", "35.9", "35"},
        {"stats_damage", "1e300", "1000000000000000"},
        {"stats_damage", "nan", "0"},
        {"stats_damage", "-12.7", "-12"},
        {"stats_kills", "5", "0,0"},
        {"stats_kills", "-3,99999999999", "-3,2147483647"},
        {"stats_weapon_times", "Bow:inf,Spoon:3,Whip,Mine:-1,Uzi:2", "Uzi:2.0"},
        {"loadout_2_weapons", "Bow,,,,,,,,,,,,Uzi:1", "Bow:1,,,,,,,,"},
        {"loadout_2_trinkets", "Boots:1", "(absent)"},
    };
    for (const auto& row : cases) {
        // The leading lines must be passed over. They also check that both a lone carriage return
        // and one with a line feed end a line.
        ProfileRig game("no equals sign\r\nunknown=1\r" + row.key + "=" + row.loaded);
        EXPECT_EQ(saved(game, row.key), row.kept) << row.key << "=" << row.loaded;
    }
}

TEST(Sandbox, ANewPlayerStartsWithASword) {
    EXPECT_EQ(ProfileRig().fighter().weapon_ids[0], weapon_sword);
}

TEST(Sandbox, AFighterWithNoRoomKeepsItsItemsOnItsSpawnPoint) {
    const Vec2 spawn = box_centre(ProfileRig().fighter());
    // One place lies left of the world, one is no number and one is far away. Each sends the
    // fighter back to its spawn point, but its weapon must survive.
    for (const std::string x : {"-40", "nan", "1e30"}) {
        ProfileRig game(
            "sandbox_weapons=Whip\nsandbox_weapon_levels=Whip:3\nsandbox_y=280\n"
            "sandbox_x=" +
            x);
        EXPECT_EQ(box_centre(game.fighter()), spawn) << x;
        EXPECT_EQ(game.fighter().weapon_ids[0], weapon_whip);
        // The slot names no level, so the level comes from the list of weapon levels: 3, stored as
        // 2.
        EXPECT_EQ(game.fighter().weapon_slot_levels[0], 2);
    }
}

TEST(Sandbox, AMatchDoesNotOverwriteTheSavedFighter) {
    ProfileRig game(full_file);
    const std::string before = settings_write(game.context());
    match_setup(game.world);
    // The match changes the fighter in the world, so the text has to come from the sandbox fighter
    // that was kept.
    EXPECT_EQ(settings_write(game.context()), before);
}

TEST(Sandbox, OnlinePlayLeavesThePlayersRulesAndFighterAlone) {
    ProfileRig game(full_file);
    const std::string before = settings_write(game.context());

    sandbox_set_aside(game.profile, game.world, game.seats);
    game.world = ProfileRig("sandbox_weapons=Uzi:1\nrules_players=8").world;
    // The second call comes when the world already belongs to someone else. It must not replace
    // the player's own rules and fighter, which were kept by the first.
    sandbox_set_aside(game.profile, game.world, game.seats);
    EXPECT_EQ(settings_write(game.context()), before);

    sandbox_take_back(game.profile, game.world, game.seats);
    game.fighter().y += 1.0f;
    EXPECT_EQ(settings_write(game.context()), before);
    // After the return, edits to the world's rules count as the player's again and are saved.
    game.world.match.rules.players = 3;
    EXPECT_EQ(saved(game, "rules_players"), "3");
}

}  // namespace
