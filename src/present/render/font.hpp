// The four bitmap fonts: ".fnt" files of JSON that say where each glyph lies in a PNG image.
#pragma once

#include <array>
#include <string_view>

#include "base/vec2.hpp"
#include "present/render/atlas.hpp"

enum class FontId { tiny, small, big, huge };

/// By `FontId`. Each font is loaded from "font/" + name + ".fnt".
inline constexpr std::array<std::string_view, 4> font_names = {"tiny", "small", "big", "huge"};

constexpr int glyph_count = 224;  // U+0020 to U+00FF, with the four arrows in place of U+0080..83
constexpr int no_glyph = -1;

/// One that the font lacks is all zero: it draws nothing and takes no room.
struct Glyph {
    AtlasRect source;
    Vec2 offset;           ///< from the pen to the top-left corner, in the font's pixels
    float advance = 0.0f;  ///< of the pen
};

struct Font {
    std::array<Glyph, glyph_count> glyphs;
    float line_height = 0.0f;  ///< in the font's pixels
    float outline = 0.0f;      ///< width of the black outline, in the font's pixels
    float scale = 0.0f;        ///< size relative to the others; at 0 it never stands in for one
};

using Fonts = std::array<Font, font_names.size()>;

/// A font that fails is logged and stays empty.
void fonts_load(Fonts& fonts, Atlas& atlas, std::string_view resources);
void font_load(Font& font, Atlas& atlas, std::string_view resources, std::string_view name);

/// Reads the text of a font file and loads its image. False, with nothing changed, if it is none.
bool font_parse(Font& font, Atlas& atlas, std::string_view resources, std::string_view json);

/// Takes the first character off a UTF-8 text that is not empty, and gives its place in `glyphs`
/// or `no_glyph`. A byte that starts no sequence of two or three stands for itself.
int glyph_decode(std::string_view& text);
