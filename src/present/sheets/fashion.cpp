/*
 * Draws and measures worn items by pairing each layer of the item's animation with the body null
 * of the same name. On a body, null_transform supplies the place for each layer; the preview needs
 * no body and sets the layers by their pivots. Layers whose null can't be found are skipped when
 * worn or measured.
 */
#include "present/sheets/fashion.hpp"

#include <algorithm>
#include <optional>

namespace {

const Animation* item_find(const SheetSet& set, int item) {
    // Checked before the table is indexed; 0 is the entry for wearing nothing.
    if (item < 1 || item > max_fashion_item) return nullptr;
    return animation_find(set[SheetId::fashion], fashion_items[item]);
}

/// The name of the body's null that a layer of the item hangs on.
std::optional<std::string_view> layer_null(const SheetSet& set, const Animation& item,
                                           std::size_t layer) {
    const std::vector<std::string>& names = set[SheetId::fashion].layer_names;
    const int id = item.layer_ids[layer];
    // The loader stores layer numbers as the file gives them, so the range is tested here.
    if (id < 0 || id >= std::ssize(names)) return std::nullopt;
    return names[id];
}

}  // namespace

void fashion_draw(const SheetSet& set, Renderer& renderer, const AnimPose& body, int item) {
    const Animation* animation = item_find(set, item);
    if (!animation) return;
    for (std::size_t layer = 0; layer < animation->layer_tracks.size(); ++layer) {
        const auto null_name = layer_null(set, *animation, layer);
        const auto attached = null_name ? null_transform(body, *null_name) : std::nullopt;
        // The item is held at time 0; its movement comes from the body's null.
        if (attached) layer_draw(renderer, *animation, layer, 0.0f, *attached);
    }
}

void fashion_preview_draw(const SheetSet& set, Renderer& renderer, int item, Vec2 position,
                          Color color) {
    const Animation* animation = item_find(set, item);
    if (!animation) return;
    for (std::size_t layer = 0; layer < animation->layer_tracks.size(); ++layer) {
        const Track& track = animation->layer_tracks[layer];
        if (track.empty()) continue;
        // Drawing puts the pivot at the position, so adding the pivot brings the picture's corner
        // there instead.
        layer_draw(renderer, *animation, layer, 0.0f,
                   {.color = color, .position = position + track.front().pivot});
    }
}

float fashion_height_measure(const SheetSet& set, int item) {
    const Animation* animation = item_find(set, item);
    if (!animation) return 0.0f;
    float height = 0.0f;
    for (std::size_t layer = 0; layer < animation->layer_tracks.size(); ++layer) {
        const Track& track = animation->layer_tracks[layer];
        const auto null_name = layer_null(set, *animation, layer);
        if (track.empty() || !null_name) continue;
        const float null_top = null_top_measure(set[SheetId::player], *null_name);
        // Takes the null at its highest in any player animation: a null at 30, pivot 12 and trim 2
        // give 40.
        height = std::max(height, null_top + track.front().pivot.y - track.front().top_trim);
    }
    return height;
}
