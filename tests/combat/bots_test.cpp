/*
 * Checks how stages become a navigation graph, how paths are searched in it, and how bots act in a
 * running world. The navigation tests draw a stage as rows of text, build surfaces and links from
 * it, and then read the graph or run the search directly. The bot tests tick a whole world instead
 * and look at the outcome: damage dealt, a finish time, or ground covered.
 */
#include "combat/bots/bots.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "combat/bots/nav.hpp"
#include "support/world.hpp"
#include "world/stage/build.hpp"

namespace {

World world_of(const std::vector<std::string_view>& rows) {
    World world;
    stage_parse(world.stage, rows);
    nav_build(world);
    return world;
}

// Kinds come in the order of the link list and repeats are kept, so comparing with a fixed list
// also catches a surplus link. An empty result means no direct move.
std::vector<NavLinkKind> moves(const World& world, int from, int to) {
    std::vector<NavLinkKind> kinds;
    for (const NavLink& link : world.nav.links) {
        if (link.from == from && link.to == to) kinds.push_back(link.kind);
    }
    return kinds;
}

/// A bot with one weapon against a human who stands still.
World duel(WeaponId weapon) {
    World world = fight_world();
    world.fighters[1].is_bot = true;
    equip(world.fighters[1], ItemKind::weapon, {weapon});
    return world;
}

}  // namespace

TEST(Navigation, SurfacesAreJoinedByTheMovesThatFit) {
    using enum NavLinkKind;
    using Kinds = std::vector<NavLinkKind>;
    struct Case {
        const char* name;
        std::vector<std::string_view> rows;
        Kinds forth;
        Kinds back;
    };
    const std::vector<Case> cases = {
        {"seam", {"....", "....", "##=="}, {walk}, {walk}},
        {"gap", {".....", ".....", "##.##"}, {jump}, {jump}},
        {"chasm", {"..........", "..........", "#........#"}, {}, {}},
        {"low platform", {"..", "..", "==", "..", "..", "##"}, {drop_through}, {jump}},
        {"high platform",
         {"..", "..", "==", "..", "..", "..", "..", "##"},
         {drop_through},
         {grapple}},
        {"ledge", {"...", "...", "#..", "...", "...", "###"}, {drop}, {}},
    };
    for (const Case& test : cases) {
        const World world = world_of(test.rows);
        // Higher rows are numbered first: in the ledge case 0 is the ledge and 1 the ground, so
        // forth is the drop and back is the climb that no move allows.
        ASSERT_EQ(world.nav.surfaces.size(), 2U) << test.name;
        EXPECT_EQ(moves(world, 0, 1), test.forth) << test.name;
        EXPECT_EQ(moves(world, 1, 0), test.back) << test.name;
    }
}

TEST(Navigation, ALongPathKeepsItsStartAndAFailedSearchKeepsThePath) {
    // Stepping stones too far apart to skip one, and a platform that only a hook reaches.
    std::string stones = "#";
    for (int stone = 1; stone < 20; ++stone) stones += "....#";
    const std::string air(stones.size(), '.');
    const std::string perch = "=" + air.substr(1);
    World world = world_of({air, air, perch, air, air, air, air, air, stones});
    BotBrain brain;

    // Stone 20 to stone 1 takes nineteen jumps. The length must come out as bot_max_path with the
    // first link still leaving 20, so links that do not fit are lost at the goal end.
    ASSERT_TRUE(nav_find_path(world.nav, brain, 20, 1, false));
    EXPECT_EQ(brain.path_length, bot_max_path);
    EXPECT_EQ(world.nav.links[brain.path[0]].from, 20);
    // The perch is surface 0, above stone 1. With the last argument false the hook is ruled out
    // and the search fails, which must leave the earlier path's length alone.
    EXPECT_FALSE(nav_find_path(world.nav, brain, 1, 0, false));
    EXPECT_EQ(brain.path_length, bot_max_path);
    EXPECT_TRUE(nav_find_path(world.nav, brain, 1, 0, true));
    EXPECT_EQ(brain.path_length, 1);
}

TEST(Bots, DrawBloodWithEveryWeapon) {
    for (WeaponId weapon = 0; weapon < weapon_id_count; ++weapon) {
        World world = duel(weapon);
        world.fighters[0].is_bot = true;
        equip(world.fighters[0], ItemKind::weapon, {weapon_uzi});
        // Health far beyond what the uzi can take off in a minute keeps the tested bot alive until
        // it lands a hit.
        world.fighters[1].health = 1e6f;
        const float& dealt = world.fighters[1].damage_dealt;
        for (int ticks = 0; ticks < 60 * ticks_per_second && dealt == 0.0f; ++ticks) tick(world);
        EXPECT_GT(dealt, 0.0f) << weapon_table[weapon].name;
    }
}

TEST(Bots, FinishARace) {
    Rules rules;
    rules_reset(rules, GameMode::race);
    World world = picks_world(rules, 0);
    while (world.match.phase != MatchPhase::results) tick(world);
    EXPECT_GT(world.match.finish_times[world.match.winner], 0.0f);
}

TEST(Bots, IgnoreAPathPlannedOnAnotherStageAndAnEmptyHand) {
    World world = duel(no_item);
    equip(world.fighters[1], ItemKind::trinket, {trinket_wings});
    BotBrain& brain = world.bot_brains[1];
    // Path entries are indices into the nav links, so this one stands for a link that the present
    // stage does not have.
    brain.path.fill(100000);
    brain.path_length = bot_max_path;
    brain.replan_timer = 1.0f;
    brain.destination = box_centre(world.fighters[0]);

    const float start_x = world.fighters[1].x;
    tick(world, 2 * ticks_per_second);
    EXPECT_LT(world.fighters[1].x, start_x - 100.0f);
}
