/*
 * Turns font files into glyph tables and characters into places in those tables. font_load reads a
 * file and font_parse takes it apart: first the measures, then the image, which goes into the
 * atlas, and last the glyphs, whose sources are crops of that image. glyph_decode serves both the
 * keys of the file and, for callers, the text to be drawn, so both agree on which character has
 * which place.
 */
#include "present/render/font.hpp"

#include <SDL3/SDL_log.h>

#include <string>

#include "base/scalar.hpp"
#include "present/json.hpp"
#include "present/resources.hpp"

namespace {

constexpr std::string_view font_folder = "font/";
constexpr float default_line_height = 12.0f;
constexpr float default_outline = 1.0f;

constexpr int first_code_point = ' ';
constexpr int first_arrow = 0x2190;  // left, up, right, down
constexpr int arrow_count = 4;
// 128 - 32 = 96, so the arrows take places 96 to 99.
constexpr int first_arrow_glyph = 0x80 - first_code_point;  // control codes, which need none

/// Takes one character off the text.
int code_point_take(std::string_view& text) {
    const auto byte = [&](std::size_t i) {
        // Reading past the end gives 0, which the tests below take as a sequence cut short.
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    int code_point = byte(0);
    std::size_t length = 1;
    if ((byte(0) & 0xE0) == 0xC0 && byte(1) != 0) {
        // The bytes C3 A9 give 3 << 6 | 0x29 = 0xE9.
        code_point = (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        length = 2;
    } else if ((byte(0) & 0xF0) == 0xE0 && byte(1) != 0 && byte(2) != 0) {
        // The bytes E2 86 90 give 0x2000 | 0x180 | 0x10 = 0x2190, the left arrow.
        code_point = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        length = 3;
    }
    // The length exceeds 1 only when the further bytes exist, so this stays within any text that
    // is not empty.
    text.remove_prefix(length);
    return code_point;
}

Glyph glyph_parse(JsonObject entry, AtlasRect image) {
    const auto number = [&](std::string_view key) { return json_float(entry, key, 0.0f); };
    return {.source = image_crop(image, {number("x"), number("y"), number("w"), number("h")}),
            .offset = {number("dx"), number("dy")},
            .advance = number("advance")};
}

void glyphs_parse(Font& font, JsonObject glyphs, AtlasRect image) {
    for (auto [key, value] : glyphs) {
        JsonObject entry;
        // An empty key must not reach glyph_decode, which would take a character off nothing.
        if (key.empty() || value.get(entry) != simdjson::SUCCESS) continue;
        const int glyph = glyph_decode(key);
        // Decoding has shortened the key, so whatever is left means that it held more than one
        // character.
        const bool one_character = key.empty();
        if (glyph != no_glyph && one_character) font.glyphs[glyph] = glyph_parse(entry, image);
    }
}

}  // namespace

int glyph_decode(std::string_view& text) {
    const int code_point = code_point_take(text);
    if (const int arrow = code_point - first_arrow; index_valid(arrow, arrow_count)) {
        return first_arrow_glyph + arrow;
    }
    const int glyph = code_point - first_code_point;
    // "A" is 65 - 32 = 33. A line feed gives -22 and U+0100 gives 224, one past the end, so
    // neither has a glyph.
    return index_valid(glyph, glyph_count) ? glyph : no_glyph;
}

bool font_parse(Font& font, Atlas& atlas, std::string_view resources, std::string_view json) {
    JsonParser parser;
    const std::optional<JsonObject> root = json_parse(parser, json);
    if (!root) return false;
    const auto image_name = json_get<std::string_view>(*root, "image");
    // Both ways to fail come before the first write to the font or the atlas.
    if (!image_name) return false;

    font.line_height = json_float(*root, "lineHeight", default_line_height);
    font.outline = json_float(*root, "outline", default_outline);
    font.scale = json_float(*root, "scale", 0.0f);
    // If the image fails, its rectangle is empty and so is each glyph's source, but the advances
    // are still read and the result is still true.
    const AtlasRect image =
        image_load(atlas, resources, std::string(font_folder).append(*image_name));
    if (const auto glyphs = json_get<JsonObject>(*root, "glyphs")) {
        glyphs_parse(font, *glyphs, image);
    }
    return true;
}

void font_load(Font& font, Atlas& atlas, std::string_view resources, std::string_view name) {
    const std::string path = resource_path(resources, font_folder).append(name).append(".fnt");
    const std::optional<std::string> json = resource_read(path);
    // Only a file that was read but not understood is reported here; one that could not be read
    // leaves the font as it was.
    if (json && !font_parse(font, atlas, resources, *json)) {
        SDL_Log("Failed to parse %s", path.c_str());
    }
}

void fonts_load(Fonts& fonts, Atlas& atlas, std::string_view resources) {
    for (std::size_t id = 0; id < fonts.size(); ++id) {
        font_load(fonts[id], atlas, resources, font_names[id]);
    }
}
