// A sprite sheet: an ".anm2" file of JSON with named animations, each a stack of layers that cut
// their pictures from the sheet's PNG images, and nulls, the points where other things attach.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/vec2.hpp"
#include "present/render/atlas.hpp"
#include "present/render/color.hpp"

/// How a keyframe moves towards the next one.
enum class Interpolation { hold, linear, ease_in, ease_out, ease_in_out };

struct Keyframe {
    Color tint;
    AtlasRect rect;
    Vec2 pivot;  ///< the point of `rect` that lands on `pos`
    Vec2 pos;
    Vec2 scale = {1.0f, 1.0f};
    float rotation = 0.0f;  ///< rad
    float top_trim = 0.0f;  ///< transparent rows at the top of `rect`; measured for regions only
    int delay = 1;          ///< frames that it lasts
    Interpolation interpolation = Interpolation::hold;
    bool visible = true;
};

using Track = std::vector<Keyframe>;

struct Animation {
    std::string name;
    Track root;                       ///< moves, tints and hides all layers
    std::vector<Track> layer_tracks;  ///< in drawing order
    std::vector<Track> null_tracks;   ///< one for each of the sheet's nulls, or none at all
    std::vector<int> layer_ids;  ///< the sheet layer that each track names, which may not exist
    int length = 1;              ///< frames, at least 1
    bool loop = true;
};

struct Sheet {
    std::vector<Animation> animations;
    std::vector<std::string> layer_names;
    std::vector<std::string> null_names;
    float fps = 30.0f;
};

/// Fills an empty sheet from "gfx/" + name + ".anm2". One that fails is logged and stays empty.
void sheet_load(Sheet& sheet, Atlas& atlas, std::string_view resources, std::string_view name);

/// Reads the text of a sheet file and loads its images. False, with nothing changed, if it is no
/// JSON object. Whatever else is malformed is skipped or takes its default.
bool sheet_parse(Sheet& sheet, Atlas& atlas, std::string_view resources, std::string_view json);

/// The first animation of that name, or null.
const Animation* animation_find(const Sheet& sheet, std::string_view name);
