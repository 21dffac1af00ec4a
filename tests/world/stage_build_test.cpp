/*
 * Builds the maps and checks their spawn points, objects, slopes and tiles. Race courses are
 * random, so their chunks are read back from the finished tiles and compared as lists of indices.
 * Handing the same random state from one build to the next gives varied yet repeatable courses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "base/bytes.hpp"
#include "support/stage.hpp"
#include "world/stage/build.hpp"
#include "world/stage/maps.hpp"
#include "world/stage/query.hpp"

namespace {

// Advances the caller's random state, so repeated calls give different courses.
Stage race_stage(std::uint32_t& rng) {
    Stage stage;
    stage_build_race(stage, rng);
    return stage;
}

/// The middle chunks of a course, recognised by their solid cells.
std::vector<int> course_chunks(const Stage& stage) {
    // Compares solid cells only: every symbol other than '#' just has to be something not solid.
    // Chunks with the same solid cells would look alike, and the search below would report the
    // first of them.
    const auto lies_at = [&stage](const RaceChunk& chunk, int left) {
        for (int row = 0; row < race_row_count; ++row) {
            int column = left;
            for (const char symbol : chunk[row]) {
                const bool solid = stage_tile(stage, column++, row) == TileKind::solid;
                if (solid != (symbol == '#')) return false;
            }
        }
        return true;
    };
    std::vector<int> chunks;
    // Starts behind the start chunk and moves on by the width of each chunk found. The walk ends
    // at the first place where no chunk fits, which is how the closing part of the course is
    // recognised.
    auto left = static_cast<int>(race_start_chunk[0].size());
    while (true) {
        const auto* chunk = std::ranges::find_if(
            race_chunks, [&](const RaceChunk& candidate) { return lies_at(candidate, left); });
        if (chunk == race_chunks.end()) return chunks;
        chunks.push_back(static_cast<int>(chunk - race_chunks.begin()));
        left += static_cast<int>(chunk->front().size());
    }
}

TEST(StageBuild, SandboxHasItsDummyAndSixteenSpreadSpawnPoints) {
    Stage stage;
    stage_build_sandbox(stage);
    // clang-format off
    const std::array<Vec2, max_fighters> spawns = {{
        {216, 288}, {616, 288}, {216, 160}, {616, 160}, {72, 224}, {760, 224}, {408, 96},
        {424, 224}, {56, 48}, {776, 48}, {376, 320}, {536, 352}, {280, 352}, {40, 144},
        {792, 144}, {40, 304}}};
    // clang-format on
    EXPECT_EQ(stage.spawns, spawns);

    ASSERT_EQ(stage.objects.size(), 1U);
    EXPECT_EQ(box_bottom_centre(stage.objects[0]), (Vec2{416, 224}));
    EXPECT_EQ(stage.objects[0].y, 196.0f);
    EXPECT_EQ(stage.objects[0].cell, no_cell);

    // Builds over the sandbox in the same stage. Its object has to go, while the spawn points
    // stay.
    stage_build_arena(stage);
    EXPECT_TRUE(stage.objects.empty());
    EXPECT_EQ(stage.spawns, spawns) << "a map keeps the spawn points that it does not name";
}

TEST(StageBuild, SlopesGrowUpwardFromTheirLetters) {
    Stage stage;
    stage_build_arena(stage);
    ASSERT_EQ(stage.slopes.size(), 4U);
    const Slope first{
        .anchor_x = 160, .bottom = 352, .left = 112, .right = 160, .slope = 1, .top = 304};
    // Comparing bytes covers every field at once, including those that `first` leaves at their
    // defaults.
    EXPECT_TRUE(std::ranges::equal(bytes_of(stage.slopes[0]), bytes_of(first)));
    EXPECT_EQ(stage.slopes[1].slope, -0.57735026f);
    EXPECT_EQ(stage.slopes[1].top, 320.0f);
    // The slope's top of 304 is the upper edge of row 19, and column 9 is its last before x = 160.
    // So this is its highest cell and the one above is empty.
    EXPECT_EQ(stage_tile(stage, 9, 19), TileKind::slope);
    EXPECT_EQ(stage_tile(stage, 9, 18), TileKind::empty);

    // The single row ends at y = 16. The second slope rises 48 above that, to -32.
    const Stage low = stage_of({"uyY"});
    ASSERT_EQ(low.slopes.size(), 3U);
    EXPECT_EQ(low.slopes[0].top, 0.0f) << "a slope is at least one cell high";
    EXPECT_EQ(low.slopes[0].steep, 0);
    EXPECT_EQ(low.slopes[1].top, -32.0f) << "and may reach past the top of the map";
    EXPECT_EQ(low.slopes[2].steep, 1);
}

TEST(StageBuild, RaceJoinsEightChunksAndNeverOneTwiceInARow) {
    std::set<int> seen;
    std::uint32_t rng = 12345;
    for (int course = 0; course < 40; ++course) {
        const Stage stage = race_stage(rng);
        const std::vector<int> chunks = course_chunks(stage);
        ASSERT_EQ(chunks.size(), 8U);
        EXPECT_EQ(std::ranges::adjacent_find(chunks), chunks.end());
        EXPECT_EQ(stage.spawns[7], (Vec2{248, 256}));
        EXPECT_EQ(stage_tile(stage, stage.columns - 10, 15), TileKind::finish);
        // Forty courses of eight chunks give 320 draws, enough with this seed for each chunk to
        // turn up.
        seen.insert(chunks.begin(), chunks.end());
    }
    EXPECT_EQ(seen.size(), race_chunks.size());
}

TEST(StageBuild, ForcedChunkLeavesTheRandomStateAlone) {
    std::uint32_t free_rng = 7;
    // Drawn before the variable is set, to have the course that seed 7 gives when nothing is
    // forced.
    const std::vector<int> drawn = course_chunks(race_stage(free_rng));
    // Text that is not a number counts as 0 and forces chunk 0, while numbers outside the table
    // are ignored and leave the random course.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"5", std::vector(8, 5)}, {"none", std::vector(8, 0)}, {"13", drawn}, {"-1", drawn}};
    for (const auto& [text, chunks] : cases) {
        setenv("MOX_FORCE_CHUNK", text, 1);
        std::uint32_t rng = 7;
        EXPECT_EQ(course_chunks(race_stage(rng)), chunks) << text;
        // A forced build still uses up as many draws as a free one, so whatever is drawn
        // afterwards does not change.
        EXPECT_EQ(rng, free_rng) << text;
    }
    // The environment belongs to the whole process, so a value left here would force the courses
    // of later tests. The loop uses checks that do not end the test, so this line is reached after
    // a mismatch too.
    unsetenv("MOX_FORCE_CHUNK");
}

}  // namespace
