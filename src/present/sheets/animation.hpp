// Playing, drawing and measuring the animations of a sheet. Time is counted in frames. A name that
// the sheet lacks draws nothing and measures 0.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "present/render/primitives.hpp"
#include "present/sheets/sheet.hpp"

/// A running animation. The names are not copied: they must outlive it, as literals do.
struct AnimPlayer {
    const Sheet* sheet = nullptr;
    std::string_view current;
    std::string_view queued;  ///< follows `current` when that ends; empty for none
    float time = 0.0f;
};

/// One moment of an animation, ready to draw. Its name is not copied either.
struct AnimPose {
    const Sheet* sheet = nullptr;  ///< without one it draws nothing
    std::string_view animation;
    DrawParams params;
    float time = 0.0f;
};

/// The keyframe in force at that time, eased towards the next one.
Keyframe keyframes_sample(const Track& track, float time);

/// Draws one of the animation's `layer_tracks`.
void layer_draw(Renderer& renderer, const Animation& animation, std::size_t layer, float time,
                const DrawParams& params);

/// Times outside the animation wrap round if it loops, and else show its first or last frame.
void animation_draw(const Sheet& sheet, Renderer& renderer, std::string_view name, float time,
                    const DrawParams& params);

void pose_draw(const AnimPose& pose, Renderer& renderer);

/// How to draw something that is attached to a null of the pose, if the pose has that null.
std::optional<DrawParams> null_transform(const AnimPose& pose, std::string_view null_name);

/// Starts the animation, unless it is the one that is running.
void animation_play(AnimPlayer& player, std::string_view name);
void animation_queue(AnimPlayer& player, std::string_view name);
void anim_advance(AnimPlayer& player, float frames);
AnimPose pose_make(const AnimPlayer& player, const DrawParams& params);

/// How far above the origin the null gets in any animation of the sheet.
float null_top_measure(const Sheet& sheet, std::string_view null_name);

/// How far the visible pixels of the animation reach above their pivots.
float animation_height_measure(const Sheet& sheet, std::string_view name);
