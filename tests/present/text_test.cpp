/*
 * Checks fonts from the file to the drawn letter: reading glyph tables, decoding UTF-8 into glyph
 * indices, choosing a font for a size, and measuring text. The FontFile tests write a JSON file,
 * load it into one slot of the font set and then measure through that whole set. The Text tests
 * set up fonts in code or need none at all.
 */
#include "present/render/text.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "support/log.hpp"

namespace {

struct FontFile : testing::Test {
    void load(std::string_view json) {
        resources.file_write("font/small.fnt", json);
        font_load(font, renderer.atlas, resources.folder, "small");
    }

    TestResources resources;
    LogCapture log;
    Renderer renderer;
    Fonts fonts;
    // It refers into the set, so whatever load writes is what the measuring and drawing functions
    // see.
    Font& font = fonts[index_of(FontId::small)];
};

TEST_F(FontFile, GlyphsLandInTheAtlasAndOddOnesAreSkipped) {
    resources.image_write("font/f.png", 16, 16);
    // The text starts with a byte order mark, which must be skipped before parsing.
    load(
        "\xEF\xBB\xBF"
        R"({"image": "f.png", "outline": "thick", "glyphs": {
        "a": {"advance": 9}, "a": {"x": 1, "y": 2, "w": 3, "h": 4, "dy": 1.5, "advance": 5},
        "bb": {"advance": 1}, "": {"advance": 1}, "c": 7, "€": {"advance": 1}, "→": {"advance": 8}}})");
    EXPECT_EQ(log.take(), "");
    EXPECT_EQ(font.outline, 1.0f);
    // Here the later of two equal keys wins, unlike in a sheet. Its x of 1 is moved by the 6
    // pixels in front of the image in the atlas.
    EXPECT_BOX(font.glyphs['a' - ' '].source, 7, 2, 3, 4);
    EXPECT_EQ(font.glyphs['a' - ' '].offset, (Vec2{0, 1.5f}));
    // Only two letters have an advance: 5 for a and 8 for the arrow make 13. The others add no
    // width.
    EXPECT_EQ(text_measure(fonts, "abc€→", FontId::small), (Vec2{13, 12}));
}

TEST_F(FontFile, ABrokenOneIsLoggedAndStaysEmpty) {
    for (const char* json : {"", "{}", "[1]", R"({"image": 3})", R"({"image": "f.png", "gly)"}) {
        load(json);
        EXPECT_EQ(log.take(), "Failed to parse " + resources.path("font/small.fnt") + "\n") << json;
    }
    font_load(font, renderer.atlas, resources.folder, "gone");
    EXPECT_TRUE(log.take().starts_with("Failed to load " + resources.path("font/gone.fnt") + ": "));
    EXPECT_EQ(text_measure(fonts, "abc", FontId::small), Vec2{});
}

TEST_F(FontFile, WithoutItsImageTextKeepsItsWidthAndDrawsNothing) {
    load(R"({"image": "gone.png", "glyphs": {"a": {"w": 4, "h": 4, "advance": 5}}})");
    EXPECT_TRUE(log.take().starts_with("Failed to load " + resources.path("font/gone.png")));
    // The width comes from the advances in the file, 2 * 5, and needs no image.
    EXPECT_EQ(text_measure(fonts, "aa", FontId::small).x, 10.0f);
    text_draw(fonts, renderer, "a", FontId::small, {});
    EXPECT_BOX(quad_box(renderer, 4), 0, 0, 0, 0);
}

TEST(Text, DecodesUtf8AndLetsStrayBytesStandForThemselves) {
    // Indices count from the space, so é, which is 233, becomes 201. The four arrows take 96 to
    // 99. A lone 0xE9 stands for itself, and so it does before a single "!", but with two bytes
    // after it the three are read as one character that has no glyph. Each byte of a four-byte
    // character counts by itself: 0xF0 is 240 - 32 = 208.
    const std::pair<std::string_view, std::vector<int>> cases[] = {
        {" ~\t", {0, 94, no_glyph}},
        {"é", {201}},
        {"←↑→↓↔", {96, 97, 98, 99, no_glyph}},
        {"Ā", {no_glyph}},
        {"\xE9", {201}},
        {"\xE9!", {201, 1}},
        {"\xE9!!", {no_glyph}},
        {"\xF0\x9F\x98\x80", {208, 127, 120, 96}},
    };
    // The pair is copied because glyph_decode removes what it has read from the front of the text.
    for (auto [text, expected] : cases) {
        std::vector<int> glyphs;
        while (!text.empty()) glyphs.push_back(glyph_decode(text));
        EXPECT_EQ(glyphs, expected);
    }
}

TEST(Text, PicksTheLargestFontThatScalesByWholePixels) {
    using enum FontId;
    const Fonts fonts = {{{.scale = 1}, {.scale = 1}, {.scale = 2}, {.scale = 4}}};
    // Small at 2 covers 2 pixels per unit, which big does at exactly 1, while huge would need 0.5.
    // At 1.5 no font fits, so the request is returned unchanged. A ratio of 1.00025 still passes
    // for whole and is not rounded, but 1.002 does not.
    const std::pair<FontChoice, FontChoice> cases[] = {
        {{small, 2}, {big, 1}},
        {{small, 1.5f}, {small, 1.5f}},
        {{big, 2}, {huge, 1}},
        {{big, 0.5f}, {tiny, 1}},
        {{small, 6}, {big, 3}},
        {{small, 2.0005f}, {big, 1.00025f}},
        {{small, 2.004f}, {small, 2.004f}},
    };
    for (const auto& [asked, expected] : cases) {
        const FontChoice choice = font_pick(fonts, asked.font, asked.size);
        EXPECT_EQ(choice.font, expected.font) << asked.size;
        EXPECT_FLOAT_EQ(choice.size, expected.size);
    }
}

TEST(Text, MeasuresTheWidestLineAndOnACardOnlyThoseBesideTheIcon) {
    Fonts fonts = {{{.line_height = 10}}};
    fonts[0].glyphs['x' - ' '].advance = 4;
    // The widest line has three letters: 3 * 4 * 2 = 24. The last line break opens a fourth, empty
    // line, so the height is 4 * 10 * 2 = 80.
    EXPECT_EQ(text_measure(fonts, "x\nxxx\nxx\n", FontId::tiny, 2), (Vec2{24, 80}));
    EXPECT_EQ(line_height_measure(fonts, FontId::tiny, 3), 30.0f);
    // The second line of the description sets the width with 3 * 4 = 12. The third is wider but is
    // not counted.
    EXPECT_EQ(text_box_measure(fonts, {"x", "", "xx\nxxx\nxxxxxx"}, FontId::tiny), 12.0f);
}

}  // namespace
