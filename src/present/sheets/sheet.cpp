/*
 * Reads a sheet's JSON into images, names and animations. The order in sheet_parse matters: images
 * are loaded first, then layers and nulls are listed, since the animations refer to all three by
 * number. SheetLoadContext carries those lists down through the parsing and is dropped afterwards,
 * while the keyframes keep their own copies of the rectangles. Entries that can't be used are
 * mostly skipped or given defaults, and only a document without a readable root fails as a whole.
 */
#include "present/sheets/sheet.hpp"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/scalar.hpp"
#include "present/json.hpp"
#include "present/resources.hpp"

namespace {

constexpr std::string_view sheet_folder = "gfx/";
constexpr float full_tint = 255.0f;
constexpr Vec2 full_scale = {100.0f, 100.0f};  // percent
constexpr int no_image = -1;

struct SheetImage {
    AtlasRect rect;
    Track regions;  ///< crops that frames refer to by number
};

/// What the animations of a file refer to.
struct SheetLoadContext {
    std::vector<SheetImage> images;
    std::vector<int> layer_sheets;  ///< the image of each layer, which may not exist
    std::size_t null_count = 0;
};

// Gives nothing for an index that is missing or not below `count`, so callers may index with the
// result directly.
std::optional<std::size_t> index_read(JsonObject object, std::string_view key, std::size_t count) {
    const auto index = json_get<std::uint64_t>(object, key);
    return index && *index < count ? std::optional<std::size_t>(*index) : std::nullopt;
}

// At least 1, because sampling divides by a keyframe's delay and by an animation's length.
int frame_count_read(JsonObject object, std::string_view key) {
    return std::max(float_to_int(json_float(object, key, 1.0f)), 1);
}

// An unusable entry gets an empty name instead of being left out, so the names after it keep their
// numbers.
std::string name_read(const std::optional<JsonObject>& entry) {
    return std::string(entry ? json_get<std::string_view>(*entry, "name").value_or("") : "");
}

Color tint_read(JsonObject frame) {
    const auto channel = [&](std::size_t index) {
        // Brings 0..255 to 0..1, so 51 becomes 0.2. A channel that is absent counts as full.
        return json_element(frame, "tint", index, full_tint) / full_tint;
    };
    return {channel(0), channel(1), channel(2), channel(3)};
}

Vec2 pivot_read(JsonObject frame) {
    // A named origin takes precedence over the pivot. For a 32 by 20 picture, "center" gives (16,
    // 10); any other name gives the top-left corner.
    const auto origin = json_get<std::string_view>(frame, "origin");
    if (!origin) return json_vec2(frame, "pivot");
    return *origin == "center" ? json_vec2(frame, "size") * 0.5f : Vec2{};
}

Interpolation interpolation_read(JsonObject frame) {
    const auto name = json_get<std::string_view>(frame, "interpolation");
    if (name == "linear") return Interpolation::linear;
    if (name == "easeIn") return Interpolation::ease_in;
    if (name == "easeOut") return Interpolation::ease_out;
    if (name == "easeInOut") return Interpolation::ease_in_out;
    // An absent or unknown name means no easing: the keyframe stands still until the next.
    return Interpolation::hold;
}

/// Gives the keyframe its picture: a region of the image, or else a crop of its own.
void picture_read(Keyframe& keyframe, JsonObject frame, const SheetImage& image) {
    // A region replaces the pivot that was read from the frame too, as both belong to the same
    // crop.
    if (const auto index = index_read(frame, "region", image.regions.size())) {
        const Keyframe& region = image.regions[*index];
        keyframe.rect = region.rect;
        keyframe.pivot = region.pivot;
        keyframe.top_trim = region.top_trim;
        return;
    }
    const Vec2 crop = json_vec2(frame, "crop");
    const Vec2 size = json_vec2(frame, "size");
    keyframe.rect = image_crop(image.rect, {crop.x, crop.y, size.x, size.y});
}

// Shared by regions, roots, layers and nulls. Without an image the keyframes get no picture, which
// suits roots and nulls, as they only move things.
Track frames_parse(JsonObject object, std::string_view key, const SheetImage* image = nullptr) {
    Track track;
    for (const auto& frame : json_entries(object, key)) {
        if (!frame) continue;
        track.push_back({.tint = tint_read(*frame),
                         .pivot = pivot_read(*frame),
                         .pos = json_vec2(*frame, "pos"),
                         .scale = json_vec2(*frame, "scale", full_scale) * 0.01f,
                         .rotation = json_float(*frame, "rotation", 0.0f) * pi / 180.0f,
                         .delay = frame_count_read(*frame, "delay"),
                         .interpolation = interpolation_read(*frame),
                         .visible = json_bool(*frame, "visible")});
        if (image) picture_read(track.back(), *frame, *image);
    }
    return track;
}

std::vector<SheetImage> images_load(JsonObject root, Atlas& atlas, std::string_view resources) {
    std::vector<SheetImage> images;
    for (const auto& entry : json_entries(root, "spritesheets")) {
        const auto path = entry ? json_get<std::string_view>(*entry, "path") : std::nullopt;
        if (!path) continue;
        SheetImage image = {image_load(atlas, resources, std::string(sheet_folder).append(*path))};
        // The image is passed while its own region list is still empty, so no region can refer to
        // another and each takes its own crop.
        image.regions = frames_parse(*entry, "regions", &image);
        // Measured once per region, after the image is in the atlas; frames that use the region
        // copy the result.
        for (Keyframe& region : image.regions) region.top_trim = top_trim_find(atlas, region.rect);
        images.push_back(std::move(image));
    }
    return images;
}

const SheetImage* layer_image(const SheetLoadContext& context, std::int64_t layer) {
    // Both steps are checked, the layer's number and then the image number it names, since either
    // may point at nothing. The pointer leads into the context, whose images no longer change by
    // then.
    if (layer < 0 || layer >= std::ssize(context.layer_sheets)) return nullptr;
    const int image = context.layer_sheets[layer];
    return image >= 0 && image < std::ssize(context.images) ? &context.images[image] : nullptr;
}

void layer_tracks_parse(Animation& animation, JsonObject object, const SheetLoadContext& context) {
    for (const auto& entry : json_entries(object, "layers")) {
        const auto layer = entry ? json_get<std::int64_t>(*entry, "layer") : std::nullopt;
        if (!layer || !json_bool(*entry, "visible")) continue;
        animation.layer_tracks.push_back(
            frames_parse(*entry, "frames", layer_image(context, *layer)));
        // Pushed together with the track above, so that one index serves both lists. A hidden
        // layer enters neither.
        animation.layer_ids.push_back(static_cast<int>(*layer));
    }
}

void null_tracks_parse(Animation& animation, JsonObject object, const SheetLoadContext& context) {
    for (const auto& entry : json_entries(object, "nulls")) {
        const auto index = entry ? index_read(*entry, "null", context.null_count) : std::nullopt;
        if (!index) continue;
        // Sized on the first usable null and unchanged by later ones. An animation without any
        // keeps an empty list, which the lookup by name relies on.
        animation.null_tracks.resize(context.null_count);
        // If a null is listed twice, the later entry replaces the earlier.
        animation.null_tracks[*index] = frames_parse(*entry, "frames");
    }
}

/// Groups are flattened in place. The parser's limit on nesting bounds the recursion.
void animations_parse(Sheet& sheet, JsonObject members, const SheetLoadContext& context) {
    for (const auto [name, value] : members) {
        JsonObject object;
        if (value.get(object) != simdjson::SUCCESS) continue;
        // A member that has "animations" of its own is a group. Its name is dropped, so animations
        // inside are found by their own name alone.
        if (const auto group = json_get<JsonObject>(object, "animations")) {
            animations_parse(sheet, *group, context);
            continue;
        }
        Animation animation = {.name = std::string(name),
                               .root = frames_parse(object, "root"),
                               .length = frame_count_read(object, "length"),
                               .loop = json_bool(object, "loop")};
        layer_tracks_parse(animation, object, context);
        null_tracks_parse(animation, object, context);
        sheet.animations.push_back(std::move(animation));
    }
}

}  // namespace

bool sheet_parse(Sheet& sheet, Atlas& atlas, std::string_view resources, std::string_view json) {
    // Must live until the end of the function: simdjson's objects are views into memory that the
    // parser owns.
    JsonParser parser;
    const std::optional<JsonObject> root = json_parse(parser, json);
    // Leaves before anything has been written to the sheet.
    if (!root) return false;

    if (const auto info = json_get<JsonObject>(*root, "info")) {
        sheet.fps = json_float(*info, "fps", sheet.fps);
    }
    SheetLoadContext context = {.images = images_load(*root, atlas, resources)};
    for (const auto& layer : json_entries(*root, "layers")) {
        sheet.layer_names.push_back(name_read(layer));
        // Pushed for unusable entries as well, to stay in step with layer_names. A layer that
        // names no sheet uses image 0.
        context.layer_sheets.push_back(layer ? float_to_int(json_float(*layer, "sheet", 0.0f))
                                             : no_image);
    }
    for (const auto& null : json_entries(*root, "nulls")) {
        sheet.null_names.push_back(name_read(null));
    }
    context.null_count = sheet.null_names.size();
    if (const auto animations = json_get<JsonObject>(*root, "animations")) {
        animations_parse(sheet, *animations, context);
    }
    return true;
}

void sheet_load(Sheet& sheet, Atlas& atlas, std::string_view resources, std::string_view name) {
    const std::string path = resource_path(resources, sheet_folder).append(name).append(".anm2");
    const std::optional<std::string> json = resource_read(path);
    // A file that can't be read leaves the sheet as it was and logs nothing here; only a failed
    // parse does.
    if (json && !sheet_parse(sheet, atlas, resources, *json)) {
        SDL_Log("Failed to parse %s", path.c_str());
    }
}

const Animation* animation_find(const Sheet& sheet, std::string_view name) {
    // The first animation wins if names repeat. The pointer leads into the sheet's vector, so it
    // holds only while that vector is left unchanged.
    const auto found = std::ranges::find(sheet.animations, name, &Animation::name);
    return found == sheet.animations.end() ? nullptr : &*found;
}
