/*
 * Checks drawing from packed colours up to finished frames. Where the geometry is enough, a test
 * reads the vertices of a bare Renderer; otherwise it draws on a Canvas and compares the pixels
 * that come back. Images and glyphs have to enter the atlas before atlas_upload, which closes it
 * to more, so each Canvas test fills it first, uploads, draws and then finishes or presents the
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.hpp"
#include "present/render/primitives.hpp"
#include "present/render/text.hpp"
#include "support/canvas.hpp"
#include "support/log.hpp"

namespace {

constexpr Color red = {1, 0, 0};
constexpr Color green = {0, 1, 0};
constexpr Color blue = {0, 0, 1};

/// Drivers may round a blend either way.
testing::AssertionResult pixel_near(std::uint32_t pixel, Color expected) {
    // Each of the four bytes is compared on its own and may be off by 2 of 255.
    for (const int shift : {0, 8, 16, 24}) {
        if (std::abs(int(pixel >> shift & 255) - int(color_pack(expected) >> shift & 255)) > 2) {
            return testing::AssertionFailure() << "ABGR is " << std::hex << pixel;
        }
    }
    return testing::AssertionSuccess();
}

using Rows = std::vector<std::string>;

/// The top-left corner: white is '#', black '.', red 'r' and all else '?'.
Rows sketch(const Picture& picture, int width, int height) {
    Rows rows(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The match is exact, so a blended pixel shows up as '?'.
            const auto is = [&](Color color) { return picture.at(x, y) == color_pack(color); };
            rows[y] += is(color_white) ? '#' : is(color_black) ? '.' : is(red) ? 'r' : '?';
        }
    }
    return rows;
}

AtlasRect block_add(Atlas& atlas, int width, int height) {
    const std::vector pixels(std::size_t(width) * height, color_pack(color_white));
    return atlas_add(atlas, pixels, width, height);
}

TEST(Color, PackingClampsAndTruncates) {
    // Red is cut to FF in the lowest byte, while the negative green and the NaN become 0. Alpha is
    // 127.5, which truncates to 7F.
    EXPECT_EQ(color_pack({2.0f, -1.0f, NAN, 0.5f}), 0x7F0000FFu);
}

TEST(Atlas, PacksShelvesAndRefusesWhatDoesNotFit) {
    LogCapture log;
    Atlas atlas;
    // A new atlas has its first 6 columns taken, so 1018 is the widest block that still fits on
    // the first shelf: 6 + 1018 = 1024.
    EXPECT_BOX(block_add(atlas, 1018, 10), 6, 0, 1018, 10);
    // The next shelf starts 2 px below the first, at 10 + 2.
    EXPECT_BOX(block_add(atlas, 600, 1000), 0, 12, 600, 1000);
    EXPECT_EQ(log.take(), "");
    EXPECT_BOX(block_add(atlas, 1025, 1), 0, 0, 0, 0);
    // There is no room beside the 600 px block, and a new shelf at 1014 would end at 1025, one row
    // too low. The 10 rows further down fit exactly, which also shows that a refused block takes
    // no room.
    EXPECT_BOX(block_add(atlas, 600, 11), 0, 0, 0, 0);
    EXPECT_EQ(log.take(), "Atlas is full\nAtlas is full\n");
    EXPECT_BOX(block_add(atlas, 1024, 10), 0, 1014, 1024, 10);
}

TEST(Atlas, BadImagesAreLoggedAndTakeNoRoom) {
    const TestResources resources;
    resources.image_write("gfx/good.png", 8, 8);
    resources.image_write("gfx/wide.png", 1025, 1);
    const std::string good = resource_read(resources.path("gfx/good.png")).value();
    resources.file_write("gfx/empty.png", "");
    // It begins as a proper PNG but breaks off halfway.
    resources.file_write("gfx/cut.png", good.substr(0, good.size() / 2));
    resources.file_write("gfx/other.png", "P5 1 1 255 x");

    LogCapture log;
    Renderer renderer;
    const auto load = [&](auto name) { return image_load(renderer.atlas, resources.folder, name); };
    for (const char* name :
         {"gfx/missing.png", "gfx/empty.png", "gfx/cut.png", "gfx/other.png", "gfx"}) {
        // The last name is a folder, which has to fail like a bad file.
        EXPECT_BOX(load(name), 0, 0, 0, 0);
        EXPECT_TRUE(log.take().starts_with("Failed to load " + resources.path(name) + ": "))
            << name;
    }
    EXPECT_BOX(load("gfx/wide.png"), 0, 0, 0, 0);
    EXPECT_EQ(log.take(), "Atlas is full\n");
    // This is the very first free place, so none of the failures before it used up any.
    EXPECT_BOX(load("gfx/good.png"), 6, 0, 8, 8);

    atlas_upload(renderer);
    // After the upload the atlas takes nothing more, and says nothing in the log either.
    EXPECT_BOX(load("gfx/good.png"), 0, 0, 0, 0);
    EXPECT_EQ(log.take(), "");
}

TEST(Renderer, LetterboxIsCentredAndInsideTheWindow) {
    EXPECT_BOX(letterbox_compute({1920, 1080}), 0, 0, 1920, 1080);
    // The height is 1000 * 9 / 16 = 562.5, which leaves 68.75 above, rounded down to whole pixels.
    EXPECT_BOX(letterbox_compute({1000, 700}), 0, 68, 1000, 562.5f);
    // At this width the picture would fill a height of 2250, so all these windows have their bars
    // at the sides. The top has to be exactly 0, whatever the division by the height rounds to.
    for (int height = 1; height < 2200; ++height) {
        ASSERT_EQ(letterbox_compute({4000, to_float(height)}).y, 0.0f) << height;
    }
}

TEST(Renderer, WindowShowsTheCanvasUprightBetweenBlackBars) {
    Canvas canvas(1000, 700);
    atlas_upload(canvas.renderer);
    rect_draw(canvas.renderer, {0, 0, 640, 360}, blue);
    // Red covers only the top left quarter, so a flipped picture would show blue there.
    rect_draw(canvas.renderer, {0, 0, 320, 180}, red);
    frame_present(canvas.renderer);

    const Picture shown = canvas.window.read();
    EXPECT_TRUE(pixel_near(shown.at(0, 68), color_black));
    // Rows 69 to 630 show the canvas, with 69 black rows above and 69 below.
    EXPECT_TRUE(pixel_near(shown.at(0, 69), red));
    EXPECT_TRUE(pixel_near(shown.at(999, 69), blue));
    EXPECT_TRUE(pixel_near(shown.at(0, 630), blue));
    EXPECT_TRUE(pixel_near(shown.at(0, 631), color_black));

    frame_present(canvas.renderer);
    EXPECT_EQ(canvas.window.read().lit_count(), 0) << "an empty frame still clears";
}

TEST(Renderer, TintMultipliesAndFlashFillsOnlyTheSpritesShape) {
    Canvas canvas;
    const std::array<std::uint32_t, 3> texels = {color_pack(color_white), color_pack(color_black),
                                                 0};
    const AtlasRect sprite = atlas_add(canvas.renderer.atlas, texels, 3, 1);
    atlas_upload(canvas.renderer);
    rect_draw(canvas.renderer, {0, 0, 3, 3}, blue);
    const std::array flashes = {0.0f, 0.5f, 1.0f};
    for (int y = 0; y < 3; ++y) {
        // The three rows differ only in their flash, and each has a white, a black and a
        // transparent texel.
        sprite_draw(
            canvas.renderer,
            {.color = red, .source = sprite, .position = {0, to_float(y)}, .flash = flashes[y]});
    }
    const Picture picture = canvas.frame_finish();
    for (int y = 0; y < 3; ++y) {
        EXPECT_TRUE(pixel_near(picture.at(0, y), red));
        // Black times any tint stays black, so what red there is comes from the flash alone.
        EXPECT_TRUE(pixel_near(picture.at(1, y), {flashes[y], 0, 0}));
        // Even a full flash leaves the transparent texel showing the blue beneath.
        EXPECT_TRUE(pixel_near(picture.at(2, y), blue));
    }
}

TEST(Renderer, OverlayFadesAsOnePicture) {
    Canvas canvas;
    Renderer& renderer = canvas.renderer;
    atlas_upload(renderer);
    rect_draw(renderer, {0, 0, 640, 360}, blue);
    // The offset is subtracted from what is drawn, so (100, 100) lands on the pixel (0, 0).
    renderer.view_offset = {100, 100};
    overlay_begin(renderer);
    rect_draw(renderer, {100, 100, 2, 1}, red);
    rect_draw(renderer, {101, 100, 1, 1}, green);
    rect_draw(renderer, {102, 100, 1, 1}, color_with_alpha(green, 0.5f));
    overlay_end(renderer, 0.5f);
    rect_draw(renderer, {104, 100, 1, 1}, color_with_alpha(red, 0.5f));
    // An overlay with nothing in it must leave the frame as it was.
    overlay_begin(renderer);
    overlay_end(renderer, 1.0f);

    const Picture picture = canvas.frame_finish();
    EXPECT_TRUE(pixel_near(picture.at(0, 0), {0.5f, 0, 0.5f}));
    // Green hides the red inside the overlay before the whole is faded. Had each rectangle been
    // faded by itself, this would be {0.25, 0.5, 0.25}.
    EXPECT_TRUE(pixel_near(picture.at(1, 0), {0, 0.5f, 0.5f})) << "no red shines through";
    // Its own half and the overlay's half multiply to a quarter of green.
    EXPECT_TRUE(pixel_near(picture.at(2, 0), {0, 0.25f, 0.75f}));
    EXPECT_TRUE(pixel_near(picture.at(3, 0), blue));
    EXPECT_TRUE(pixel_near(picture.at(4, 0), {0.5f, 0, 0.5f})) << "atlas and blending are back";
    EXPECT_EQ(gl_function<PFNGLGETERRORPROC>("glGetError")(), GLenum{GL_NO_ERROR});
}

TEST(Renderer, AFullBatchLosesNothing) {
    Canvas canvas;
    atlas_upload(canvas.renderer);
    // The 40,000 squares make 240,000 vertices. They don't overlap, so one lost in a flush would
    // be missing from the lit pixels.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x)
            rect_draw(canvas.renderer, {to_float(x), to_float(y), 1, 1}, red);
    }
    EXPECT_EQ(canvas.frame_finish().lit_count(), 200 * 200);
    EXPECT_LE(canvas.renderer.flush_count, 4);
}

TEST(Primitives, ShapesCoverExactlyTheirPixels) {
    Canvas canvas;
    Renderer& renderer = canvas.renderer;
    atlas_upload(renderer);
    renderer.view_offset = {10, 0};
    // With the offset of 10 the centre is at 3.5, and the disc fills columns 0 to 7, as it would
    // round 4.
    disc_draw(renderer, {13.5f, 4}, 4, color_white);
    circle_draw(renderer, {23, 4}, 4, color_white);
    // It covers columns 18 and 19 from row 1 to row 6; the end, 7, is left out.
    line_draw(renderer, {29, 1}, {29, 7}, 2, color_white);
    // Negative sizes reach left and up from the corner: columns 21 and 22, rows 0 to 2.
    rect_draw(renderer, {33, 3, -2, -3}, red);
    triangle_draw(renderer, {{{31, 4}, {39, 4}, {31, 8}}}, {red, red, red});
    // A line without length and a disc with a NaN radius must draw nothing, or red would show near
    // column 26.
    line_draw(renderer, {36, 1}, {36, 1}, 3, red);
    disc_draw(renderer, {36, 1}, NAN, red);
    EXPECT_EQ(sketch(canvas.frame_finish(), 29, 8), (Rows{
                                                        "..####.....####......rr......",
                                                        ".######...#....#..##.rr......",
                                                        "########.#......#.##.rr......",
                                                        "########.#......#.##.........",
                                                        "########.#......#.##.rrrrrrr.",
                                                        "########.#......#.##.rrrrr...",
                                                        ".######...#....#..##.rrr.....",
                                                        "..####.....####......r.......",
                                                    }));
}

TEST(Primitives, WedgeRunsFromTheCentreRoundTheArcAndBack) {
    Renderer renderer;
    // The angle counts to either side of the direction, so this is a half circle, from straight up
    // round the right to straight down.
    wedge_outline_draw(renderer, {50, 50}, {60, 50}, half_pi, red);
    // Two quads are the straight sides, the other eight the arc.
    ASSERT_EQ(quad_count(renderer), 10);
    // The first side goes from the centre at 50 up to 40, and the last one comes back from 60 to
    // 50.
    EXPECT_BOX(quad_box(renderer, 0), 49.5f, 50, 1, -10);
    EXPECT_BOX(quad_box(renderer, 9), 49.5f, 60, 1, -10);
}

TEST(Text, HasABlackOutlineThatGrowsWithIt) {
    Canvas canvas;
    const std::array texels = {color_pack(color_white)};
    Font& font = canvas.fonts[index_of(FontId::small)];
    font = {.line_height = 3, .outline = 1};
    // The glyph is a single white pixel, set 1 px right and down, and the next letter follows 3 px
    // on. That leaves room for the outline on all sides.
    font.glyphs['x' - ' '] = {atlas_add(canvas.renderer.atlas, texels, 1, 1), {1, 1}, 3};
    atlas_upload(canvas.renderer);
    rect_draw(canvas.renderer, {0, 0, 640, 360}, red);
    text_draw(canvas.fonts, canvas.renderer, "xx\nx", FontId::small, {});
    text_draw(canvas.fonts, canvas.renderer, "x", FontId::small,
              {.position = {7, 0}, .scale = {2, 2}});
    EXPECT_EQ(sketch(canvas.frame_finish(), 13, 6), (Rows{
                                                        "r.rr.rrrr..rr",
                                                        ".#..#.rrr..rr",
                                                        "r.rr.rr..##..",
                                                        "r.rrrrr..##..",
                                                        ".#.rrrrrr..rr",
                                                        "r.rrrrrrr..rr",
                                                    }));
}

}  // namespace
