/*
 * Checks how sheets are read from JSON, how their keyframes are sampled and drawn, and how fashion
 * items hang on a pose. The SheetFile tests write a small file, load it into the fixture's atlas
 * and compare the parsed numbers, while the captured log shows whether the loader complained. The
 * Animation and Fashion tests build their sheets in code, draw them, and read the resulting quads
 * back from the renderer.
 */
#include <SDL3/SDL_error.h>
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "present/sheets/fashion.hpp"
#include "support/log.hpp"

namespace {

/// Its image is the first in the atlas, so it lies at (6, 0).
struct SheetFile : testing::Test {
    // The 5 behaves as the number of empty rows at the top of the image, and the expected trims
    // depend on it: a region that starts at row 2 has 3 rows trimmed, one that starts at row -1000
    // has 1005.
    SheetFile() { resources.image_write("gfx/art.png", 32, 32, 5); }

    // Each call overwrites the same file, so a test may load several texts in turn. The atlas is
    // kept between calls.
    Sheet load(std::string_view json) {
        resources.file_write("gfx/test.anm2", json);
        Sheet sheet;
        sheet_load(sheet, atlas, resources.folder, "test");
        return sheet;
    }

    TestResources resources;
    LogCapture log;
    Atlas atlas;
};

// The first of two equal keys wins and fractions are cut off, so the length is 8 and not 3. The
// string among the frames is dropped, which leaves two keyframes. The layer names no sheet and
// still gets art.png, although an entry without a path stands before it.
TEST_F(SheetFile, FramesTakeTheirUnitsDefaultsAndRegions) {
    const Sheet sheet = load(R"({
        "animations": {"A": {"length": 8.9, "length": 3, "loop": false, "layers": [{"layer": 0, "frames": [
            {"crop": [1, 2], "size": [20, 30], "origin": "center", "region": 5, "delay": 2.9,
             "scale": [50], "tint": [255, 0], "rotation": 90, "interpolation": "easeOut"},
            "no frame",
            {"region": 0, "pivot": [9, 9], "pos": ["x", 4], "delay": 1e30, "visible": false}]}]}},
        "layers": [{"name": "Body"}],
        "spritesheets": [{}, {"path": "art.png", "regions": [{"crop": [0, 2], "size": [8, 8], "pivot": [4, 8]}]}],
        "info": {"fps": 12}})");
    EXPECT_EQ(log.take(), "");
    EXPECT_EQ(sheet.fps, 12.0f);
    const Animation& animation = sheet.animations.at(0);
    EXPECT_EQ(animation.length, 8);
    EXPECT_FALSE(animation.loop);
    ASSERT_EQ(animation.layer_tracks.at(0).size(), 2u);

    // Region 5 does not exist, so the frame's own crop holds: (1, 2) moved by (6, 0) is (7, 2).
    // The centre of 20 by 30 gives the pivot (10, 15). Scale is in percent and tint out of 255,
    // and a component that is left out counts as full.
    const Keyframe& cropped = animation.layer_tracks[0][0];
    EXPECT_BOX(cropped.rect, 7, 2, 20, 30);
    EXPECT_EQ(cropped.pivot, (Vec2{10, 15}));
    EXPECT_EQ(cropped.scale, (Vec2{0.5f, 1}));
    EXPECT_EQ(cropped.tint, (Color{1, 0, 1, 1}));
    EXPECT_EQ(cropped.rotation, half_pi);
    EXPECT_EQ(cropped.delay, 2);
    EXPECT_EQ(cropped.top_trim, 0.0f);
    EXPECT_EQ(cropped.interpolation, Interpolation::ease_out);

    // An existing region supplies the rect and the pivot, so the frame's own pivot of (9, 9) is
    // ignored. The unreadable x falls back to 0 without losing the 4 beside it, and a delay of
    // 1e30 falls back to 1.
    const Keyframe& region = animation.layer_tracks[0][1];
    EXPECT_BOX(region.rect, 6, 2, 8, 8);
    EXPECT_EQ(region.pivot, (Vec2{4, 8}));
    EXPECT_EQ(region.pos, (Vec2{0, 4}));
    EXPECT_EQ(region.top_trim, 3.0f);
    EXPECT_EQ(region.delay, 1);
    EXPECT_FALSE(region.visible);
    // This is the first frame's height above its pivot: 15 rows with nothing trimmed.
    EXPECT_EQ(animation_height_measure(sheet, "A"), 15.0f);
}

TEST_F(SheetFile, GroupsFlattenAndBadReferencesAreSkipped) {
    const Sheet sheet = load(R"({
        "layers": [3, {"sheet": 9}], "nulls": [{"name": "Head"}, 0, {}],
        "animations": {"Group": {"animations": {"P": {}, "Q": {"length": -3}}}, "Junk": 1, "P": {
            "layers": [{"layer": 7}, {"layer": 0, "visible": false}, {"layer": 1.0}, {"layer": -1},
                       {"layer": 18446744073709551615}, {"layer": 1, "frames": [{"size": [4, 4]}]}],
            "nulls": [{"null": 3}, {"null": -1}, {"null": 1, "frames": [{}, {}]}]}}})");
    // The group is replaced by its members P and Q, Junk is dropped, and the outer P comes last.
    // With two animations named P, a search finds the earlier one.
    ASSERT_EQ(sheet.animations.size(), 3u);
    EXPECT_EQ(animation_find(sheet, "P"), &sheet.animations[0]);
    EXPECT_EQ(animation_find(sheet, "Group"), nullptr);
    EXPECT_EQ(sheet.animations[1].length, 1);
    const Animation& last = sheet.animations[2];
    // No id 0 appears because that layer is hidden. Between 7 and the final 1, the entries 1.0, -1
    // and 2^64 - 1 leave just a single -1.
    EXPECT_EQ(last.layer_ids, (std::vector{7, -1, 1}));
    // Layer 1 points at sheet 9, which does not exist, so its frame is kept but has nothing to
    // show.
    EXPECT_BOX(last.layer_tracks.at(2).at(0).rect, 0, 0, 0, 0);
    // There is one track for each entry of the sheet's null list, the junk 0 included, so that
    // indices stay aligned. The references to 3 and -1 fall outside and are dropped.
    ASSERT_EQ(last.null_tracks.size(), 3u);
    EXPECT_EQ(last.null_tracks[1].size(), 2u);
}

TEST_F(SheetFile, ABrokenOneIsLoggedAndStaysEmpty) {
    // The brackets are balanced, so only the depth of the nesting can make this text fail.
    const std::string bottomless =
        R"({"a":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
    for (const std::string_view json :
         {"", "[]", R"({"animations": {"A": {})", bottomless.c_str()}) {
        EXPECT_TRUE(load(json).animations.empty());
        EXPECT_EQ(log.take(), "Failed to parse " + resources.path("gfx/test.anm2") + "\n");
    }
    Sheet missing;
    sheet_load(missing, atlas, resources.folder, "gone");
    // SDL_GetError still holds the reason for the failed read here. An SDL call put between the
    // load and this line could change it.
    EXPECT_EQ(log.take(),
              "Failed to load " + resources.path("gfx/gone.anm2") + ": " + SDL_GetError() + "\n");
    SheetSet set;
    sheets_load(set, atlas, resources.folder);
    EXPECT_EQ(std::ranges::count(log.take(), '\n'), 10);
    // Even when no sheet could be loaded, a player points at its own entry in the set and not at
    // null.
    EXPECT_EQ(set.players.back().sheet, &set[SheetId::player]);
}

TEST_F(SheetFile, AWholeNumberIsRoundedToAFloatOnce) {
    // 2^60 + 2^36 + 1. By way of a double it would become the tie 2^60 + 2^36, and then 2^60.
    EXPECT_EQ(load(R"({"info": {"fps": 1152921573326323713}})").fps, 0x1.000002p60f);
}

TEST_F(SheetFile, WildRegionsAndMissingImagesDoNoHarm) {
    const Sheet sheet = load(R"({
        "spritesheets": [
            {"path": "art.png", "regions": [
                {"crop": [0, -1000], "size": [1e9, 1e9]}, {"crop": [1000, 1000], "size": [99, 99]},
                {"crop": [-1e300, -1e300], "size": [1e300, 1e300]}, {"size": [-5, -5]}]},
            {"path": "gone.png", "regions": [{"size": [4, 4]}]}],
        "layers": [{}, {"sheet": 1}],
        "animations": {"A": {"layers": [
            {"layer": 0, "frames": [{"region": 0}, {"region": 1}]},
            {"layer": 1, "frames": [{"region": 0}, {"size": [4, 4]}]}]}}})");
    const std::vector<Track>& tracks = sheet.animations.at(0).layer_tracks;
    // The region starts 1000 rows above the image and the image has 5 empty rows, hence 1005. The
    // next region misses the image altogether and gets no trim. The other two regions are used by
    // no frame and only have to be loaded.
    EXPECT_EQ(tracks.at(0).at(0).top_trim, 1005.0f);
    EXPECT_EQ(tracks.at(0).at(1).top_trim, 0.0f);
    for (const Keyframe& keyframe : tracks.at(1)) EXPECT_BOX(keyframe.rect, 0, 0, 0, 0);
}

TEST(Animation, KeyframesEaseTowardsTheNext) {
    using enum Interpolation;
    // With x going from 0 to 8 over 4 frames, ease_in squares the progress: at time 2 it is 0.25 *
    // 8 = 2. ease_out mirrors that to 6. ease_in_out gives 2 * 0.25 * 0.25 * 8 = 1 at time 1 and 7
    // at time 3. Times outside the track rest on its first or last keyframe.
    const std::tuple<Interpolation, float, float> cases[] = {
        {hold, 3.9f, 0},  {hold, 4, 8},        {linear, -1, 0},
        {linear, 1, 2},   {linear, 99, 8},     {ease_in, 2, 2},
        {ease_out, 2, 6}, {ease_in_out, 1, 1}, {ease_in_out, 3, 7},
    };
    for (const auto& [interpolation, time, expected] : cases) {
        const Track track = {{.delay = 4, .interpolation = interpolation},
                             {.pos = {8, 0}, .rotation = 8, .interpolation = linear}};
        EXPECT_EQ(keyframes_sample(track, time).pos.x, expected) << time;
        EXPECT_EQ(keyframes_sample(track, time).rotation, expected) << time;
    }
}

TEST(Animation, LoopsWrapAndOthersRestOnTheirLastFrame) {
    const Track one_pixel_a_frame = {{.delay = 10, .interpolation = Interpolation::linear},
                                     {.pos = {10, 0}}};
    // The picture moves one pixel a frame, so the x of the quad is the frame that was sampled.
    // With a length of 10, a loop turns 23.5 into 3.5 and -1 into 9, while the others stop at 9
    // and at 0.
    const std::tuple<bool, float, float> cases[] = {
        {true, 23.5f, 3.5f}, {true, -1, 9}, {false, 23.5f, 9}, {false, -4, 0}};
    for (const auto& [loop, time, frame] : cases) {
        Renderer renderer;
        layer_draw(renderer, {.layer_tracks = {one_pixel_a_frame}, .length = 10, .loop = loop}, 0,
                   time, {});
        EXPECT_BOX(quad_box(renderer, 0), frame, 0, 0, 0);
    }
}

TEST(Animation, LayersFollowTheRootAndThenTheCaller) {
    const Keyframe layer = {
        .tint = {1, 0, 1}, .rect = {0, 0, 4, 2}, .pivot = {1, 1}, .pos = {3, 0}};
    const Sheet sheet = {{{
        .name = "A",
        .root = {{.tint = {0, 1, 1}, .pivot = {50, 50}, .pos = {0, 5}, .scale = {2, 2}},
                 {.visible = false}},
        .layer_tracks = {{}, {{.visible = false}}, {layer}},
        .length = 2,
    }}};
    Renderer renderer;
    animation_draw(sheet, renderer, "A", 0, {.position = {100, 100}, .rotation = half_pi});
    animation_draw(sheet, renderer, "A", 1, {});
    animation_draw(sheet, renderer, "B", 0, {});
    ASSERT_EQ(quad_count(renderer), 1);
    // The layer's corner is (0, 0) - (1, 1) + (3, 0) = (2, -1). The root doubles it and adds (0,
    // 5), which makes (4, 3); the quarter turn makes that (-3, 4), and the position (97, 104). The
    // root's pivot of (50, 50) plays no part.
    EXPECT_BOX(quad_box(renderer, 0), 97, 104, -4, 8);
    EXPECT_EQ(renderer.vertices[0].color, color_pack({0, 0, 1}));
}

TEST(Animation, AMirroredKeyframeIsTheMirrorImage) {
    Renderer renderer;
    for (const float side : {1.0f, -1.0f}) {
        const Keyframe keyframe = {
            .rect = {0, 0, 4, 2}, .pivot = {1, 3}, .scale = {side, 1}, .rotation = 0.3f};
        layer_draw(renderer, {.layer_tracks = {{keyframe}}}, 0, 0, {});
    }
    const Box plain = quad_box(renderer, 0);
    // Flipping the picture and then turning it by the same 0.3 would not give a mirror image,
    // which leans the other way. A negative scale therefore has to reverse the turn as well.
    EXPECT_BOX(quad_box(renderer, 1), -plain.x, plain.y, -plain.w, plain.h);
}

TEST(Animation, PlayerKeepsRunningAndGivesWayOnlyAtTheEnd) {
    const Sheet sheet = {{{.name = "Kick", .length = 8, .loop = false}, {.name = "Idle"}}};
    AnimPlayer player = {.sheet = &sheet};
    animation_play(player, "Kick");
    animation_queue(player, "Idle");
    anim_advance(player, 7.5f);
    // Playing what is already running neither restarts it nor drops the queued animation. The name
    // comes from the sheet this time, so names must be compared by their text.
    animation_play(player, sheet.animations[0].name);
    EXPECT_EQ(player.time, 7.5f);
    anim_advance(player, 0.5f);
    EXPECT_EQ(player.current, "Idle");
    // Idle loops and so never ends, which means that the queued Kick never gets its turn. The
    // player's time is not wrapped: it simply counts on to 99.
    animation_queue(player, "Kick");
    anim_advance(player, 99);
    EXPECT_EQ(player.current, "Idle");
    EXPECT_EQ(player.time, 99.0f);
}

TEST(Fashion, HangsOnTheNullsThatThePoseHas) {
    const Keyframe hat = {.rect = {0, 0, 8, 6}, .pivot = {2, 6}, .top_trim = 1};
    SheetSet set;
    set.sheets[index_of(SheetId::player)] = {
        .animations = {{.name = "Idle", .null_tracks = {{{.pos = {1, -20}}}, {}}},
                       {.name = "Jump", .null_tracks = {{{.pos = {0, -23}}}, {}}}},
        .null_names = {"Head", "Neck"}};
    set.sheets[index_of(SheetId::fashion)] = {.animations = {{.name = "Backwards Cap",
                                                              .layer_tracks = {{hat}, {hat}, {hat}},
                                                              .layer_ids = {0, 7, 1}}},
                                              .layer_names = {"Neck", "Head"}};
    const AnimPose mirrored = {
        &set[SheetId::player], "Idle", {.position = {100, 100}, .scale = {-1, 1}}};

    Renderer renderer;
    // Of these items only 1 has an animation in the sheet. Its layers find their nulls by name:
    // Neck has no keyframe in this pose, layer 7 has no name, and only the one on Head is drawn.
    for (const int item : {-1, 0, 1, 2, 24}) fashion_draw(set, renderer, mirrored, item);
    fashion_draw(set, renderer, {}, 1);
    ASSERT_EQ(quad_count(renderer), 1);
    // The hat's corner is (1, -20) - (2, 6) = (-1, -26) from the feet. Mirroring turns the x to 1,
    // so it lands at (101, 74) and its width runs to the left.
    EXPECT_BOX(quad_box(renderer, 0), 101, 74, -8, 6);

    fashion_preview_draw(set, renderer, 1, {30, 40}, color_white);
    EXPECT_BOX(quad_box(renderer, 1), 30, 40, 8, 6);
    // Jump lifts the head highest, to 23, and the hat adds its 6 rows above the pivot less the
    // trimmed one: 23 + 6 - 1 = 28.
    EXPECT_EQ(fashion_height_measure(set, 1), 28.0f);
    EXPECT_EQ(fashion_height_measure(set, 24), 0.0f);
}

}  // namespace
