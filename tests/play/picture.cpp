/*
 * Finds text in a screen picture by laying the game's own glyphs over it at each position.
 * stencil_cut turns a text into offsets of ink and outline pixels, and stencil_fits compares them
 * with the picture from one corner. Both depend on rows of canvas_width pixels, so that one offset
 * means the same step everywhere. Pixels with no alpha are hidden and count neither for nor
 * against a match, up to a limit.
 */
#include "play/picture.hpp"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <set>

#include "base/array.hpp"
#include "base/canvas.hpp"
#include "base/scalar.hpp"
#include "present/resources.hpp"

namespace {

constexpr int least_contrast = 24;  // of 255, between the darkest ink and the lightest outline

/// The pixels of a text, each as its distance in the picture from the text's corner.
struct Stencil {
    std::vector<int> ink;
    // May hold a place twice, when two ink pixels share a neighbour.
    std::vector<int> outline;
    Point size;
};

Stencil stencil_cut(const Font& font, const Atlas& atlas, std::string_view text) {
    Stencil stencil;
    std::set<int> solid;
    std::set<int> touched;  // with the soft edges, which are neither ink nor outline
    // The pen starts one pixel in, which leaves room for the outline on the left and above.
    // glyph_decode takes each character off the front of the text, which ends the loop.
    for (Vec2 pen = {1.0f, 1.0f}; !text.empty();) {
        const Glyph& glyph = font.glyphs.at(glyph_decode(text));
        const Point from = {float_to_int(glyph.source.x), float_to_int(glyph.source.y)};
        const Point to = {float_to_int(pen.x + glyph.offset.x),
                          float_to_int(pen.y + glyph.offset.y)};
        for (int y = 0; y < float_to_int(glyph.source.h); ++y) {
            for (int x = 0; x < float_to_int(glyph.source.w); ++x) {
                const auto alpha = atlas.pixels[(from.y + y) * atlas_size + from.x + x] >> 24;
                const int place = (to.y + y) * canvas_width + to.x + x;
                if (alpha > 0) touched.insert(place);
                if (alpha == 0xFF) solid.insert(place);
                // One to turn an index into a size, and one for the outline: a last pixel at x = 9
                // gives a width of 11.
                stencil.size = {std::max(stencil.size.x, to.x + x + 2),
                                std::max(stencil.size.y, to.y + y + 2)};
            }
        }
        pen.x += glyph.advance;
    }
    for (const int place : solid) {
        stencil.ink.push_back(place);
        for (const int beside :
             {place - 1, place + 1, place - canvas_width, place + canvas_width}) {
            if (beside >= 0 && !touched.contains(beside)) stencil.outline.push_back(beside);
        }
    }
    return stencil;
}

int brightness(std::uint32_t pixel) {
    // The strongest channel counts, so pure red is as bright as white.
    return static_cast<int>(std::max({pixel & 0xFF, pixel >> 8 & 0xFF, pixel >> 16 & 0xFF}));
}

bool hidden(std::uint32_t pixel) {
    return (pixel & opaque) == 0;
}

bool stencil_fits(const Stencil& stencil, const std::uint32_t* corner) {
    int darkest_ink = 0xFF;
    std::size_t hidden_ink = 0;
    for (const int place : stencil.ink) {
        if (hidden(corner[place])) {
            ++hidden_ink;
        } else {
            darkest_ink = std::min(darkest_ink, brightness(corner[place]));
        }
        // With 40 ink pixels, 20 may be hidden, but not 21: too little would be left to judge by.
        if (darkest_ink < least_contrast || 2 * hidden_ink > stencil.ink.size()) return false;
    }
    return std::ranges::all_of(stencil.outline, [&](int place) {
        // If the darkest ink is 200, an outline pixel may be at most 176.
        return hidden(corner[place]) || brightness(corner[place]) + least_contrast <= darkest_ink;
    });
}

}  // namespace

bool picture_lit(const Picture& picture, Point point) {
    return brightness(picture[point.y * canvas_width + point.x]) >= least_contrast;
}

void picture_save(Picture picture, const std::string& png_path) {
    // The picture is a copy, so the caller's keeps its hidden pixels.
    for (std::uint32_t& pixel : picture) pixel |= opaque;
    stbi_write_png(png_path.c_str(), canvas_width, canvas_height, 4, picture.data(), 0);
}

TextFinder::TextFinder() {
    fonts_load(fonts_, atlas_, resources_folder());
}

std::vector<Point> TextFinder::find(const Picture& picture, std::string_view text) const {
    std::vector<Point> found;
    for (const Font& font : fonts_) {
        const Stencil stencil = stencil_cut(font, atlas_, text);
        // A text without ink, such as a space, would fit everywhere.
        if (stencil.outline.empty()) continue;
        // The bounds keep the whole stencil inside the picture, as stencil_fits does not check.
        for (int y = 0; y + stencil.size.y <= canvas_height; ++y) {
            for (int x = 0; x + stencil.size.x <= canvas_width; ++x) {
                if (!stencil_fits(stencil, &picture[y * canvas_width + x])) continue;
                found.push_back({x + stencil.size.x / 2, y + stencil.size.y / 2});
            }
        }
    }
    // Top to bottom. The sort is stable, so matches of one font in the same row stay in order from
    // left to right.
    std::ranges::stable_sort(found, {}, &Point::y);
    return found;
}

std::optional<char> TextFinder::letter_after(const Picture& picture,
                                             const std::string& text) const {
    // A P is also found in an R: the letter with the most ink is the one that stands there.
    std::optional<char> best;
    std::size_t most_ink = 0;
    for (const char letter : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        const std::string longer = text + letter;
        const std::size_t ink =
            stencil_cut(fonts_[index_of(FontId::small)], atlas_, longer).ink.size();
        // Comparing ink first saves a search of the whole picture for letters that could not win.
        if (ink <= most_ink || find(picture, longer).empty()) continue;
        best = letter;
        most_ink = ink;
    }
    return best;
}
