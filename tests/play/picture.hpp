// Reading the game's screen: texts are found by the shapes of the game's own glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "present/render/font.hpp"

struct Point {
    int x = 0;
    int y = 0;
};

/// The canvas as it was shown: RGBA8 with red in the lowest byte, top row first. Where the
/// crosshair may hide something, the alpha is 0.
using Picture = std::vector<std::uint32_t>;

constexpr std::uint32_t opaque = 0xFF000000;

bool picture_lit(const Picture& picture, Point point);

void picture_save(Picture picture, const std::string& png_path);

class TextFinder {
public:
    TextFinder();

    /// The middle of each place where the text stands, in any font and colour, from the top down.
    /// Part of a word counts. The crosshair may hide up to half of the text; nothing else may.
    std::vector<Point> find(const Picture& picture, std::string_view text) const;

    /// The capital or digit that follows the text, in the small font.
    std::optional<char> letter_after(const Picture& picture, const std::string& text) const;

private:
    Atlas atlas_;
    Fonts fonts_;
};
