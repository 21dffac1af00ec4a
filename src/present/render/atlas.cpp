/*
 * Packs pictures into the atlas in main memory and answers questions about where they lie.
 * image_load reads and decodes a PNG, then hands its pixels to atlas_add, which places them at the
 * pen and moves the pen on. Callers keep the returned rectangle and cut it up with image_crop.
 * Once the pixels are gone, adding yields an empty rectangle and top_trim_find yields 0.
 */
#include "present/render/atlas.hpp"

#include <SDL3/SDL_log.h>
#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "base/array.hpp"
#include "base/bytes.hpp"
#include "base/scalar.hpp"
#include "present/resources.hpp"

namespace {

constexpr int gutter = 2;  // px between blocks, so that none bleeds into its neighbour
constexpr int white_block_size = 4;
constexpr std::uint32_t opaque_white = 0xFFFFFFFF;
constexpr std::uint32_t alpha_mask = 0xFF000000;
constexpr std::string_view png_signature = "\x89PNG\r\n\x1A\n";

AtlasRect atlas_full() {
    SDL_Log("Atlas is full");
    return {};
}

AtlasRect image_failed(const std::string& path, const char* reason) {
    SDL_Log("Failed to load %s: %s", path.c_str(), reason ? reason : "damaged PNG");
    return {};
}

/// The nearest row or column boundary of the atlas, whatever number a file gave.
int edge_clip(float edge) {
    // NaN fails the comparison and gives 0, and infinity is cut to atlas_size, so the conversion
    // to int stays in range.
    return edge > 0.0f ? float_to_int(std::min(edge, to_float(atlas_size))) : 0;
}

}  // namespace

Atlas::Atlas() : pixels(std::size_t{atlas_size} * atlas_size) {
    const auto white =
        array_filled<std::uint32_t, std::size_t{white_block_size} * white_block_size>(opaque_white);
    // As the first block it lands at (0, 0), so white_texels covers its middle with one white
    // pixel to spare on every side.
    atlas_add(*this, white, white_block_size, white_block_size);
}

AtlasRect atlas_add(Atlas& atlas, std::span<const std::uint32_t> pixels, int width, int height) {
    if (atlas.pixels.empty()) return {};
    // Such a block would not fit on a new shelf either, so it is refused before the pen moves.
    if (width > atlas_size) return atlas_full();
    // With the pen at 1000, a block 30 wide would end at 1030, past 1024, and so opens a shelf
    // below the tallest block of this one.
    if (atlas.pen_x + width > atlas_size) {
        atlas.pen_y += atlas.shelf_height + gutter;
        atlas.pen_x = 0;
        atlas.shelf_height = 0;
    }
    if (atlas.pen_y + height > atlas_size) return atlas_full();

    for (std::ptrdiff_t row = 0; row < height; ++row) {
        // The span must hold at least width times height pixels; nothing here checks it.
        std::copy_n(pixels.begin() + row * width, width,
                    atlas.pixels.begin() + (atlas.pen_y + row) * atlas_size + atlas.pen_x);
    }
    const AtlasRect rect = {to_float(atlas.pen_x), to_float(atlas.pen_y), to_float(width),
                            to_float(height)};
    atlas.pen_x += width + gutter;
    atlas.shelf_height = std::max(atlas.shelf_height, height);
    return rect;
}

AtlasRect image_load(Atlas& atlas, std::string_view resources, std::string_view name) {
    if (atlas.pixels.empty()) return {};
    const std::string path = resource_path(resources, name);
    const std::optional<std::string> file = resource_read(path);
    if (!file) return {};
    // The decoder would try a dozen other formats as well.
    if (!file->starts_with(png_signature) || file->size() > INT_MAX) {
        return image_failed(path, "not a PNG file");
    }

    const stbi_uc* bytes = text_bytes(*file).data();
    const int size = static_cast<int>(file->size());
    int width = 0;
    int height = 0;
    // Asking first spares the memory for a picture that could never fit.
    if (stbi_info_from_memory(bytes, size, &width, &height, nullptr) &&
        std::max(width, height) > atlas_size) {
        return atlas_full();
    }
    // Asking for STBI_rgb_alpha gives four bytes a pixel whatever the file holds, which the copy
    // below relies on.
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgba(
        stbi_load_from_memory(bytes, size, &width, &height, nullptr, STBI_rgb_alpha),
        stbi_image_free);
    if (!rgba) return image_failed(path, stbi_failure_reason());

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    std::memcpy(pixels.data(), rgba.get(), std::span(pixels).size_bytes());
    return atlas_add(atlas, pixels, width, height);
}

float top_trim_find(const Atlas& atlas, AtlasRect rect) {
    if (atlas.pixels.empty()) return 0.0f;
    const Vec2 corner = {std::trunc(rect.x), std::trunc(rect.y)};
    const int left = edge_clip(corner.x);
    const int right = edge_clip(corner.x + std::trunc(rect.w));
    const int bottom = edge_clip(corner.y + std::trunc(rect.h));
    for (int y = edge_clip(corner.y); y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // Any alpha above 0 counts as visible. With the corner at row 40 and the first such
            // pixel in row 43, the result is 3.
            if (atlas.pixels[y * atlas_size + x] & alpha_mask) return to_float(y) - corner.y;
        }
    }
    return 0.0f;
}

AtlasRect image_crop(AtlasRect image, Box crop) {
    if (image.w <= 0.0f) return {};
    // A crop at (8, 0) of an image at (100, 50) starts at (108, 50). It is not clipped to the
    // image.
    return {crop.x + image.x, crop.y + image.y, crop.w, crop.h};
}
