/*
 * Checks the sandbox, where fighters edit loadouts, members join and leave, and pads gather groups
 * for a match. Orders travel as packed command words in a fighter's input and take effect in a
 * tick, while joins and other setup events are applied to the World at once. Seats are the shared
 * thread: names, colours, pads and projectile owners all refer to a slot, so whoever changes seats
 * must carry these along. Where a test feeds in bad data or moves members about, state_valid
 * closes the check on the whole World.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.hpp"
#include "sim/match/members.hpp"
#include "sim/match/pads.hpp"
#include "sim/state/validate.hpp"
#include "support/world.hpp"
#include "world/fighter/placement.hpp"
#include "world/stage/build.hpp"

namespace {

void order(World& world, const Command& command) {
    world.fighters[0].input.command = command_pack(command);
    tick(world);
}

/// Members 10, 11 and so on, who all want colour 4.
World lobby_world(int members) {
    World world = sandbox_world();
    // Drops the fighter that sandbox_world made, so that member 10 takes slot 0, member 11 slot 1
    // and so on.
    world.count = 0;
    for (int member = 10; member < 10 + members; ++member) {
        // The fashion equals the member id, which lets a test see whose setup ended up in a slot.
        SetupEvent join = {.member = member, .setup = {.color = 4, .fashion = member}};
        text_store(join.setup.name, "m" + std::to_string(member));
        world_apply_event(world, join);
    }
    return world;
}

void step_onto_pad(World& world, int slot, int pad) {
    fighter_place(world.fighters[slot], world, box_bottom_centre(world.match.pads[pad].box));
}

}  // namespace

TEST(Commands, EditTheLoadoutWithinItsLimits) {
    World world = sandbox_world();
    RecordingCues cues;
    world.cues = &cues;
    const Fighter& fighter = world.fighters[0];
    // For this op `slot` carries the weapon count and `value` the trinket count. The 12 is cut to
    // the limit of 9.
    order(world, {.op = CommandOp::slot_counts, .slot = 2, .value = 12});
    EXPECT_EQ(fighter.weapon_count, 2);
    EXPECT_EQ(fighter.trinket_count, 9);

    order(world, {.slot = 1, .value = weapon_bow});
    // One past the last weapon id. The order is dropped whole, so the bow stays where it is.
    order(world, {.slot = 1, .value = weapon_id_count});
    // With two weapon slots in use, slot 2 lies outside the loadout and must stay empty.
    order(world, {.slot = 2, .value = weapon_uzi});
    EXPECT_EQ(fighter.weapon_ids[1], weapon_bow);
    EXPECT_EQ(fighter.weapon_ids[2], no_item);
    // A tick uses up the command word, or the same order would run again on the next one.
    EXPECT_EQ(fighter.input.command, no_command);

    order(world, {.op = CommandOp::item_level, .slot = weapon_bow, .value = 3});
    order(world, {.op = CommandOp::item_level, .slot = weapon_id_count, .value = 1});
    order(world, {.op = CommandOp::slot_level, .slot = 0, .value = 1});
    order(world, {.op = CommandOp::slot_level, .slot = 1, .value = 1});
    order(world, {.slot = 1, .value = no_item});
    // Four level orders leave two cues, a rise of 2 and a drop of 1. Orders that change nothing,
    // such as the one for an unknown item, stay silent.
    EXPECT_EQ(cues.level_changes, (std::vector{2, -1}));
    EXPECT_EQ(fighter.weapon_ids[1], no_item);
    // The level belongs to the slot, not to the item, so it outlasts taking the bow out.
    EXPECT_EQ(fighter.weapon_slot_levels[1], 1);
}

TEST(Commands, NobodyTakesAnothersColour) {
    World world = sandbox_world();
    world.match.local_color = 1;
    match_add_fighter(world);
    // Slot 0 has colour 1, so the newcomer gets 0, the lowest one free.
    EXPECT_EQ(world.match.colors[1], 0);
    // Colour 0 is worn by the other fighter and 23 is refused although nobody wears it, so both
    // leave 1 in place. Colour 2 is free and is taken.
    for (const auto& [wanted, worn] : {std::pair{0, 1}, {23, 1}, {2, 2}}) {
        order(world, {.op = CommandOp::color, .value = wanted});
        EXPECT_EQ(world.match.colors[0], worn);
    }
}

TEST(Sandbox, LocalPlayersComeAndGoWithTheirProjectiles) {
    World world = sandbox_world();
    equip(world.fighters[0], ItemKind::weapon, {weapon_bow, weapon_uzi}, 2);
    while (world.count < max_fighters) match_add_fighter(world);
    EXPECT_EQ(match_add_fighter(world), no_slot);
    // A new local player starts with a copy of the loadout of the first.
    EXPECT_EQ(world.fighters[15].weapon_ids[1], weapon_uzi);

    world.projectiles.live = {{.owner = 2}, {.owner = 1}, {.owner = 0}};
    world.fighters[2].kills = 7;
    // Fighter 2 moves down into slot 1 and brings its kills. The projectile of the removed fighter
    // goes, and the one with owner 2 now has owner 1; otherwise it would belong to an empty seat.
    match_remove_fighter(world, 1);
    EXPECT_EQ(world.fighters[1].kills, 7);
    EXPECT_EQ(world.fighters[1].slot, 1);
    ASSERT_EQ(world.projectiles.live.size(), 2U);
    EXPECT_EQ(world.projectiles.live[0].owner, 1);
    EXPECT_EQ(world.projectiles.live[1].owner, 0);
}

TEST(Sandbox, LoadoutComesBackAfterAMatchAndItsRematch) {
    World world = sandbox_world();
    equip(world.fighters[0], ItemKind::weapon, {weapon_bow, weapon_uzi, weapon_mine}, 2);
    const Fighter before = world.fighters[0];
    match_setup(world);
    // The second setup stands for a rematch. It must not store the loadout of the match over the
    // one saved from the sandbox.
    match_setup(world);
    sandbox_return(world);
    EXPECT_EQ(world.count, 1);
    EXPECT_EQ(world.fighters[0].weapon_count, 3);
    EXPECT_EQ(world.fighters[0].weapon_ids, before.weapon_ids);
    EXPECT_EQ(world.fighters[0].weapon_slot_levels, before.weapon_slot_levels);
}

TEST(Members, AHostileSetupIsMendedAndSeated) {
    World world = lobby_world(1);
    FighterSetup setup = {.color = 4, .fashion = 24, .weapon_count = 12, .trinket_count = 0};
    // Fills the whole array and so leaves no room for an end mark.
    setup.name.fill('x');
    setup.weapon_ids = {weapon_id_count, -7, weapon_bow};
    setup.trinket_levels.fill(9);
    setup.weapon_slot_levels.fill(-1);
    setup.pvp.byte = 2;  // any byte is a truth value, and peers hash it as it came
    ASSERT_EQ(match_member_join(world, 99, setup), 1);
    EXPECT_TRUE(state_valid(world));
    // A bad id empties its own slot and the rest do not move up: the bow stays in slot 2.
    EXPECT_EQ(world.fighters[1].weapon_ids[0], no_item);
    EXPECT_EQ(world.fighters[1].weapon_ids[2], weapon_bow);
    EXPECT_EQ(world.fighters[1].pvp.byte, 2);
    EXPECT_EQ(world.match.colors[0], 4);
    // Member 10 already wears the wanted colour 4, so the newcomer is given 0 instead.
    EXPECT_EQ(world.match.colors[1], 0);
}

TEST(Members, LeavingMovesTheOthersDownButNotTheirScores) {
    World world = lobby_world(3);
    const Match& match = world.match;
    world.match.scores = {0, 1, 2};
    world_apply_event(world, {.kind = SetupEventKind::pad_open, .member = 12});
    world_apply_event(world, {.kind = SetupEventKind::leave, .member = 11});
    // Member 11 has just left and has no slot, so this must open nothing. The pad that member 12
    // opened from slot 2 has moved to slot 1 with its owner.
    world_apply_event(world, {.kind = SetupEventKind::pad_open, .member = 11});
    EXPECT_EQ(match_member_slot(world, 12), 1);
    EXPECT_EQ(match_member_slot(world, 11), no_slot);
    EXPECT_EQ(text_stored(match.names[1]), "m12");
    EXPECT_EQ(match.fashion[1], 12);
    // Scores stay with the slot: member 12 comes from slot 2 with a score of 2 and finds the 1 of
    // slot 1.
    EXPECT_EQ(match.scores[1], 1);
    EXPECT_TRUE(match.pads[1].active);
    EXPECT_FALSE(match.pads[2].active);
    EXPECT_TRUE(state_valid(world));
}

TEST(Pads, LieOnTheNearestFloorWithRoom) {
    const std::string_view rows[] = {"......................", "......................",
                                     "......................", "......................",
                                     "##########~~~~#~~~####", "######################"};
    World world = lobby_world(2);
    stage_parse(world.stage, rows);
    const auto open_at = [&](int slot, float x, int players) {
        // Tiles are 16 wide, so the upper floor lies at y 64, where the feet go. It runs from x 0
        // to 160 and again, as a single tile, from 224 to 240; the lower floor is at y 80.
        fighter_place(world.fighters[slot], world, {x, 64.0f});
        pad_open(world, slot, {.players = players});
        const Box& box = world.match.pads[slot].box;
        return std::vector{box.x, box.y, box.w, box.h};
    };
    EXPECT_EQ(open_at(0, 80, 2), (std::vector<float>{50, 24, 60, 40})) << "centred";
    // The first pad ends at 110 and this one starts 2 further on. A width of 60 would reach 172,
    // past the edge at 160, so the pad shrinks to 44.
    EXPECT_EQ(open_at(1, 80, 2), (std::vector<float>{112, 24, 44, 40})) << "beside the first";
    pad_close(world.match, 1);
    // Centred on 150 the pad would end at 180. It slides back until it ends at 158, over the
    // stretch that closing pad 1 has freed.
    EXPECT_EQ(open_at(0, 150, 2), (std::vector<float>{98, 24, 60, 40})) << "back from the edge";
    // The single tile is too narrow for a pad. The pits on both sides begin 8 away from x 232, and
    // the right one wins the tie although the left one is wider.
    EXPECT_EQ(open_at(0, 232, 2), (std::vector<float>{240, 40, 44, 40})) << "right before left";
}

TEST(Pads, AGroupIsDueAfterASecondOfEveryoneReady) {
    World world = lobby_world(3);
    pad_open(world, 1, {.players = 2});
    hold(world.fighters[1], {Action::right, Action::ready});
    tick(world, 5);
    // Holding right moves nobody who is ready on a pad, so a group cannot drift apart while it
    // waits.
    EXPECT_EQ(world.fighters[1].vx, 0.0f);
    EXPECT_FALSE(pad_full(world, 1));
    EXPECT_FALSE(pad_ready(world, 1));

    step_onto_pad(world, 0, 1);
    press(world, world.fighters[0], Action::ready);
    EXPECT_TRUE(pad_full(world, 1));
    // Together with the next tick this pins the wait: 59 ticks after the press are too few and the
    // 60th makes the pad due.
    tick(world, 59);
    EXPECT_EQ(pad_due(world), no_slot);
    tick(world);
    EXPECT_EQ(pad_due(world), 1);

    step_onto_pad(world, 2, 1);
    press(world, world.fighters[2], Action::ready);
    EXPECT_FALSE(pad_ready(world, 1)) << "one too many";
    // The same three fighters now fit into four places, and a bot can take the last one, so the
    // pad is ready again.
    world.match.pads[1].rules = {.players = 4, .bot_fill = true};
    EXPECT_TRUE(pad_ready(world, 1));
}

TEST(Pads, AGroupBecomesAMatchWithBotsInTheEmptyPlaces) {
    World world = lobby_world(3);
    const Match& match = world.match;
    const int slots[] = {2, 1};
    // The group is read from the very Match that is being rewritten. Member 12 moves from seat 2
    // to 0, so the old seats must be read before the new ones overwrite them.
    match_from_pad(world, match, slots, {.players = 4, .bot_fill = true}, 0);
    EXPECT_EQ(match.phase, MatchPhase::picks);
    EXPECT_EQ(world.count, 4);
    EXPECT_EQ(match_member_slot(world, 12), 0);
    EXPECT_EQ(text_stored(match.names[1]), "m11");
    EXPECT_EQ(std::vector(match.colors.begin(), match.colors.begin() + 4),
              (std::vector{1, 0, 2, 3}));
    EXPECT_FALSE(world.fighters[1].is_bot);
    EXPECT_TRUE(world.fighters[2].is_bot);
    EXPECT_TRUE(state_valid(world));
}
