/*
 * Checks what the scene draws, for the most part by reading the vertices still waiting in the
 * renderer's batch instead of finished pixels. Six vertices make a quad, so tests count quads,
 * measure their boxes or match their atlas corners to a known frame. Drawing adds to the batch, so
 * a test that compares drawings clears it in between. Other tests ask for a pose directly, and the
 * last one renders a real picture. Drawing must also leave the simulation's state untouched.
 */
#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cmath>

#include "present/scene/debug_views.hpp"
#include "present/scene/held_weapons.hpp"
#include "present/scene/projectile_pose.hpp"
#include "present/scene/stage_draw.hpp"
#include "present/scene/stroke.hpp"
#include "scene_test.hpp"
#include "sim/state/image.hpp"
#include "support/brawl.hpp"

namespace {

// One NaN or infinite coordinate fails the whole batch. Only positions are looked at, not uv or
// colour.
bool vertices_finite(const Renderer& renderer) {
    return std::ranges::all_of(renderer.vertices, [](const Vertex& vertex) {
        return std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y);
    });
}

/// Whether the batch holds that frame of an animation's first layer.
bool frame_drawn(const Renderer& renderer, const Sheet& sheet, std::string_view name, int frame) {
    // The name has to exist in the sheet, as the result of the search is used without a check.
    const Track& track = animation_find(sheet, name)->layer_tracks.at(0);
    const AtlasRect rect = keyframes_sample(track, to_float(frame)).rect;
    for (std::size_t i = 0; i < renderer.vertices.size(); i += 6) {
        // The first vertex of a quad carries the near corner of its atlas rectangle, so comparing
        // that one corner is enough to recognise the frame.
        if (renderer.vertices[i].uv == Vec2{rect.x, rect.y} / atlas_size) return true;
    }
    return false;
}

TEST_F(SceneTest, WatchingAndDrawingLeaveTheWorldsBytesAsTheyWere) {
    for (const GameMode mode : {GameMode::deathmatch, GameMode::race}) {
        // This twin gets the same ticks but no cues, no debug flag and no drawing. Any difference
        // in the written bytes therefore comes from watching.
        World unwatched = brawl_world(mode, 11, 0);
        world = unwatched;
        world.cues = &scene;
        world.nav.debug = true;
        for (int frame = 0; frame < 200; ++frame) {
            rig.step(3);
            tick(unwatched, 3);
            // The collision view is on in every twentieth frame, so both ways of drawing are
            // covered.
            rig.collision_view = frame % 20 == 0;
            const Vec2 camera = vec2_round(box_centre(fighter) - canvas_size / 2.0f);
            renderer.view_offset = camera;
            scene_draw(scene);
            ASSERT_EQ(state_write(world), state_write(unwatched)) << frame;
            // Drawing may shift the view for its own ends but has to put back the exact offset
            // that it was given.
            ASSERT_EQ(renderer.view_offset, camera);
            ASSERT_TRUE(vertices_finite(renderer)) << frame;
            frame_present(renderer);
        }
    }
}

TEST_F(SceneTest, AttackOfAnySizeOrPlaceIsDrawnInAFewBatches) {
    rig.collision_view = true;
    for (WeaponId weapon = 0; weapon < weapon_id_count; ++weapon) {
        // NaN matters beside the huge values because every ordered comparison with it is false, so
        // a limit written as a comparison can let it through.
        for (const float wild : {1e9f, infinity, NAN}) {
            Projectile attack = {.range = wild, .size_scale = wild, .age = 0.1f, .weapon = weapon};
            attack.head.x = wild;
            // Three copies cover the plain, the charged and the non-weapon way of drawing the same
            // wild attack.
            world.projectiles.live.assign(3, attack);
            world.projectiles.live[1].charged = 1;
            world.projectiles.live[2].non_weapon = true;
            renderer.flush_count = 0;
            scene_draw(scene);
            // The number of quads must not grow with the attack's size, or one bad value could
            // flood the renderer with batches.
            ASSERT_LE(renderer.flush_count, 1) << weapon_table[weapon].name << " at " << wild;
        }
    }
}

TEST_F(SceneTest, EveryAttackFindsItsSprite) {
    for (WeaponId weapon = 0; weapon < weapon_id_count; ++weapon) {
        for (const int charged : {0, 1}) {
            const AnimPose pose =
                projectile_pose(sheets, {.weapon = weapon, .charged = charged}, {});
            // A pose without a sheet means an attack that has no sprite, which is allowed. With a
            // sheet, its animation has to be found there.
            EXPECT_TRUE(!pose.sheet || animation_find(*pose.sheet, pose.animation))
                << pose.animation;
        }
    }
}

TEST_F(SceneTest, AttacksFadeOutAtTheEndOfTheirLives) {
    // Life and active time are both 1, so the age is also the share of the life that has passed.
    const auto params_at = [&](WeaponId weapon, float age, bool latched = false) {
        const Projectile attack = {.active_time = 1.0f,
                                   .life = 1.0f,
                                   .size_scale = 2.0f,
                                   .age = age,
                                   .weapon = weapon,
                                   .latched = latched};
        return projectile_pose(sheets, attack, {}).params;
    };
    EXPECT_FLOAT_EQ(params_at(weapon_fist, 0.5f).color.a, 1.0f);
    // The fist is still solid at half its life and half faded at three quarters, as a straight
    // fade over the last half gives.
    EXPECT_FLOAT_EQ(params_at(weapon_fist, 0.75f).color.a, 0.5f);
    EXPECT_FLOAT_EQ(params_at(weapon_bow, 0.7f).color.a, 1.0f);
    // At the same age a latched arrow has already faded to a quarter, while a flying one is still
    // solid.
    EXPECT_NEAR(params_at(weapon_bow, 0.7f, true).color.a, 0.25f, 1e-5f);
    EXPECT_NEAR(params_at(weapon_flamethrower, 0.9f).color.a, 0.3f, 1e-5f);
    // The flame has grown by 1.4 at the end of its life, so a size scale of 2.0 becomes 2.8.
    EXPECT_FLOAT_EQ(params_at(weapon_flamethrower, 1.0f).scale.x, 2.8f);
}

TEST_F(SceneTest, ThrownWeaponLeavesTheHandButATetheredOneStays) {
    // The boomerang has to come first. It must leave the batch empty, and nothing clears the quads
    // that the grapple adds.
    for (const WeaponId weapon : {weapon_boomerang, weapon_grapple}) {
        world.projectiles.live.clear();
        // Clearing the cooldowns lets the second weapon fire at once.
        fighter.cooldowns = {};
        equip(fighter, ItemKind::weapon, {weapon});
        duel.fire();
        rig.step(2);
        held_weapon_draw(scene.context, fighter);
        EXPECT_EQ(renderer.vertices.empty(), weapon == weapon_boomerang);
    }
    EXPECT_TRUE(frame_drawn(renderer, sheets[SheetId::weapons], "Grapple Base", 0));
}

TEST_F(SceneTest, MuzzleFlashFollowsTheHandUntilTheWeaponChanges) {
    duel.fire();
    scene_draw(scene);
    ASSERT_EQ(effects.muzzle_flashes.size(), 1U);
    // This refers into the vector, so it follows the flash as drawing moves it. A second flash
    // could move the vector's storage and leave the reference dangling.
    const Vec2& flash = effects.muzzle_flashes[0].position;
    const float start = flash.x;

    fighter.x += 50.0f;
    scene_draw(scene);
    EXPECT_NEAR(flash.x, start + 50.0f, 0.01f);

    fighter.x += 50.0f;
    equip(fighter, ItemKind::weapon, {weapon_bow});
    scene_draw(scene);
    // The fighter has moved 100 in all, but the flash stays where the old weapon left it, at 50.
    EXPECT_NEAR(flash.x, start + 50.0f, 0.01f);
}

TEST_F(SceneTest, AimGuideIsOnlyForAPlayerWhoIsPlaying) {
    const auto quads_drawn = [&] {
        renderer.vertices.clear();
        scene_draw(scene);
        return quad_count(renderer);
    };
    const int guided = quads_drawn();
    rig.aim_guide = false;
    const int bare = quads_drawn();
    EXPECT_LT(bare, guided);

    // The guide is switched on again, so only the open menu can be what hides it.
    rig.aim_guide = rig.menu_open = true;
    EXPECT_EQ(quads_drawn(), bare);
    rig.menu_open = false;
    // With no slot taken by the local player, there is nobody to guide.
    rig.seats = seats_for_one_player(no_slot);
    EXPECT_EQ(quads_drawn(), bare);
}

TEST_F(SceneTest, StrokeTapersInTwoPassesAndNeedsALength) {
    const Projectile lash = {.power = 1.0f, .previous_owner = no_slot, .weapon = weapon_whip};
    const auto draw = [&](std::vector<Vec2> points) {
        stroke_draw(renderer, view, lash,
                    {.points = points, .width = 6.0f, .core_width = 3.0f, .end_width = 0.0f});
    };
    // Even a stroke that shows nothing takes the two random numbers of its shake.
    constexpr Uint64 seed = 77;
    SDL_srand(seed);
    SDL_randf();
    SDL_randf();
    // This is the number that comes third from the seed. Meeting it right after a draw proves that
    // the draw took exactly two, which keeps later random numbers in step.
    const float third = SDL_randf();
    SDL_srand(seed);
    draw({{5.0f, 5.0f}});
    EXPECT_EQ(SDL_randf(), third);
    draw({{5.0f, 5.0f}, {5.0f, 5.0f}});
    EXPECT_EQ(quad_count(renderer), 0);

    draw({{0.0f, 0.0f}, {30.0f, 0.0f}});
    // A length of 30 makes 30 / 6 + 1 = 6 pieces, drawn once at full width and once for the core.
    ASSERT_EQ(quad_count(renderer), 12);
    // Each piece is 30 / 6 = 5 long and as wide as the taper at its middle. The first is 6 * 11/12
    // = 5.5 wide, and the last of the core is 3 * 1/12 = 0.25.
    EXPECT_BOX(quad_box(renderer, 0), 0.0f, -2.75f, 5.0f, 5.5f);
    EXPECT_BOX(quad_box(renderer, 11), 25.0f, -0.125f, 5.0f, 0.25f);
    EXPECT_EQ(renderer.vertices.back().color, color_pack(color_black));

    // The pieces are counted as the whole part of length / 6 + 1, rounded as a float: just short
    // of 12 px that is 3, where the whole part of length / 6, plus 1, would be 2.
    renderer.vertices.clear();
    draw({{0.0f, 0.0f}, {std::nextafter(12.0f, 0.0f), 0.0f}});
    EXPECT_EQ(quad_count(renderer), 2 * 3);
}

TEST_F(SceneTest, BlockCracksAtEachThirdOfItsHealth) {
    Stage stage = {.objects = {{}}, .tiles = {TileKind::block}, .rows = 1, .columns = 1};
    stage.objects[0].cell = 0;
    // The limits belong to the more cracked side: of a full 30, 21 is still whole but 20 is
    // cracked, and 11 has the first crack but 10 the second.
    for (const auto& [health, frame] :
         {std::pair{30.0f, 0}, {21.0f, 0}, {20.0f, 1}, {11.0f, 1}, {10.0f, 2}, {0.0f, 2}}) {
        stage.objects[0].health = health;
        renderer.vertices.clear();
        stage_draw(renderer, sheets, stage);
        EXPECT_TRUE(frame_drawn(renderer, sheets[SheetId::tiles], "Block", frame)) << health;
    }
}

TEST_F(SceneTest, CollisionViewFillsExactlyThePixelsOfACapsule) {
    // Without fighters, the quads counted below belong to the projectile alone.
    world.count = 0;
    const Vec2 centre = {10.5f, 10.5f};
    world.projectiles.live = {{.head = centre, .tail = centre, .hit_radius = 3.0f}};
    collision_view_draw(renderer, view);
    // Head and tail coincide, so the capsule is a circle, filled with one quad for each row from y
    // 7 to 13. In the top row only the pixel centre at 10.5 lies within 3, while the middle row
    // reaches from 7.5 to 13.5 and is 7 wide.
    ASSERT_EQ(quad_count(renderer), 7);
    EXPECT_BOX(quad_box(renderer, 0), 10.0f, 7.0f, 1.0f, 1.0f);
    EXPECT_BOX(quad_box(renderer, 3), 7.0f, 10.0f, 7.0f, 1.0f);
}

TEST(StageDraw, RimRunsUnbrokenRoundAHoleAndNowhereElse) {
    Canvas canvas;
    canvas.resources_load();
    Stage stage = {.tiles = std::vector(9, TileKind::solid), .rows = 3, .columns = 3};
    stage.tiles[4] = TileKind::empty;
    // A negative offset moves the stage 100 pixels right and down, so a rim along its outer edge
    // would be inside the picture and be counted.
    canvas.renderer.view_offset = {-100.0f, -100.0f};
    stage_draw(canvas.renderer, canvas.sheets, stage);

    const Picture picture = canvas.frame_finish();
    // The hole is 16 pixels wide and the rim 2 thick, lying on the solid tiles around it. That
    // makes a 20 by 20 square less the hole, 144 pixels.
    EXPECT_EQ(picture.lit_count(), 20 * 20 - 16 * 16);
    // The hole covers 116 to 131, so 114 and 133 are the outermost corners of the rim, where two
    // straight edges alone would leave a gap.
    EXPECT_EQ(picture.at(114, 114), color_pack(color_white));
    EXPECT_EQ(picture.at(133, 133), color_pack(color_white));
}

}  // namespace
