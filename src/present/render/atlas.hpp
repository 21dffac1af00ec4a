// The one picture that holds every picture of the game, so that a whole frame draws with a single
// texture. It is packed in main memory at start-up and then uploaded once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/box.hpp"

constexpr int atlas_size = 1024;  // px, both ways

/// A part of the atlas, in its pixels. All zero for an image that did not load or did not fit.
using AtlasRect = Box;

/// What untextured shapes sample: the middle of the white block that every atlas starts with.
constexpr AtlasRect white_texels = {1.0f, 1.0f, 2.0f, 2.0f};

/// Blocks stand side by side on shelves, from the top down, and never move.
struct Atlas {
    Atlas();

    /// RGBA8 with red in the lowest byte, top row first. Empty once uploaded.
    std::vector<std::uint32_t> pixels;
    int pen_x = 0;         ///< left edge of the next block
    int pen_y = 0;         ///< top of the current shelf
    int shelf_height = 0;  ///< of the tallest block on it
};

/// Copies in `height` rows of `width` pixels. A block that does not fit is logged.
AtlasRect atlas_add(Atlas& atlas, std::span<const std::uint32_t> pixels, int width, int height);

/// Adds a PNG file such as "gfx/player.png". A failure is logged.
AtlasRect image_load(Atlas& atlas, std::string_view resources, std::string_view name);

/// The number of transparent rows above the first visible pixel of any rectangle; 0 if it has none.
float top_trim_find(const Atlas& atlas, AtlasRect rect);

/// Where a crop of a loaded image lies in the atlas. Of an image that failed, it is empty.
AtlasRect image_crop(AtlasRect image, Box crop);
