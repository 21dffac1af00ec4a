/*
 * Samples keyframe tracks at a time, combines the result with the animation's root and the
 * caller's DrawParams, and pushes a quad for each visible layer. Times first go through
 * animation_time, which wraps or clamps them, so that the root, layers and nulls of one pose are
 * read at the same moment. AnimPlayer holds the running state, and pose_make freezes it into an
 * AnimPose, which can be drawn or asked where a null is.
 */
#include "present/sheets/animation.hpp"

#include <algorithm>
#include <cmath>

#include "base/scalar.hpp"

namespace {

/// How much of the way to the next keyframe is made when that share of the time has passed.
float easing_weight(Interpolation interpolation, float passed) {
    const float left = 1.0f - passed;
    switch (interpolation) {
        case Interpolation::hold: return 0.0f;
        case Interpolation::linear: return passed;
        case Interpolation::ease_in: return passed * passed;
        case Interpolation::ease_out: return 1.0f - left * left;
        case Interpolation::ease_in_out:
            // Two parabolas that meet at 0.5: a quarter of the time makes 0.125 of the way, three
            // quarters make 0.875.
            return passed < 0.5f ? passed * (2.0f * passed) : 1.0f - (2.0f * left) * left;
    }
    return 0.0f;
}

Keyframe keyframe_ease(Keyframe keyframe, const Keyframe& next, float elapsed) {
    // Only tint, position, scale and rotation blend below. The picture, pivot and visibility stay
    // those of the current keyframe until the next one takes over.
    if (keyframe.interpolation == Interpolation::hold) return keyframe;
    const float weight =
        easing_weight(keyframe.interpolation, clamp01(elapsed / to_float(keyframe.delay)));
    keyframe.tint = color_mix(keyframe.tint, next.tint, weight);
    keyframe.pos = vec2_mix(keyframe.pos, next.pos, weight);
    keyframe.scale = vec2_mix(keyframe.scale, next.scale, weight);
    keyframe.rotation = mix(keyframe.rotation, next.rotation, weight);
    return keyframe;
}

float animation_time(const Animation& animation, float time) {
    const float length = to_float(animation.length);
    // Rounding down makes negative times wrap as well: at length 10, a time of -3 becomes 7.
    if (animation.loop) return time - length * std::floor(time / length);
    // Stops at the start of the last frame, so a finished animation keeps showing it.
    return std::min(length - 1.0f, std::max(time, 0.0f));
}

/// A mirrored keyframe turns the other way, and so is the mirror image of the plain one.
Transform keyframe_transform(const Keyframe& keyframe, Vec2 pivot) {
    // Only a flip on a single axis mirrors. Flips on both axes amount to a half turn, which keeps
    // the direction of rotation.
    const bool mirrored = (keyframe.scale.x < 0.0f) != (keyframe.scale.y < 0.0f);
    return transform_make(keyframe.pos, mirrored ? -keyframe.rotation : keyframe.rotation,
                          keyframe.scale, pivot);
}

/// From the space that layers and nulls move in to the canvas.
Transform root_transform(const Keyframe& root, const DrawParams& params) {
    return transform_make(params) * keyframe_transform(root, {});
}

/// Null unless the animation has keyframes for that null.
const Track* null_track_find(const Sheet& sheet, const Animation& animation,
                             std::string_view name) {
    // An unknown name gives the size of null_names as its index. The loader leaves null_tracks
    // either empty or exactly that long, so the test below catches it.
    const std::size_t index = std::ranges::find(sheet.null_names, name) - sheet.null_names.begin();
    if (index >= animation.null_tracks.size()) return nullptr;
    const Track& track = animation.null_tracks[index];
    return track.empty() ? nullptr : &track;
}

}  // namespace

Keyframe keyframes_sample(const Track& track, float time) {
    if (track.empty()) return {};
    float start = 0.0f;
    for (std::size_t i = 0; i + 1 < track.size(); ++i) {
        const float end = start + to_float(track[i].delay);
        // With delays 4, 6 and 3, time 5 falls in the second keyframe with 1 frame elapsed. The
        // negated test also stops here for a time that is not a number.
        if (!(time >= end)) return keyframe_ease(track[i], track[i + 1], time - start);
        start = end;
    }
    // The last keyframe has nothing to ease towards and holds for good; its delay is not read.
    return track.back();
}

void layer_draw(Renderer& renderer, const Animation& animation, std::size_t layer, float time,
                const DrawParams& params) {
    const Track& track = animation.layer_tracks[layer];
    time = animation_time(animation, time);
    const Keyframe root = keyframes_sample(animation.root, time);
    const Keyframe keyframe = keyframes_sample(track, time);
    // An empty track samples as a default Keyframe, so it has to be ruled out by itself. A hidden
    // root hides all layers.
    if (track.empty() || !root.visible || !keyframe.visible) return;
    quad_push(renderer, keyframe.rect, root.tint * params.color * keyframe.tint, params.flash,
              root_transform(root, params) * keyframe_transform(keyframe, keyframe.pivot));
}

void animation_draw(const Sheet& sheet, Renderer& renderer, std::string_view name, float time,
                    const DrawParams& params) {
    const Animation* animation = animation_find(sheet, name);
    if (!animation) return;
    for (std::size_t layer = 0; layer < animation->layer_tracks.size(); ++layer) {
        layer_draw(renderer, *animation, layer, time, params);
    }
}

void pose_draw(const AnimPose& pose, Renderer& renderer) {
    if (pose.sheet) animation_draw(*pose.sheet, renderer, pose.animation, pose.time, pose.params);
}

std::optional<DrawParams> null_transform(const AnimPose& pose, std::string_view null_name) {
    const Animation* animation = pose.sheet ? animation_find(*pose.sheet, pose.animation) : nullptr;
    const Track* track = animation ? null_track_find(*pose.sheet, *animation, null_name) : nullptr;
    if (!track) return std::nullopt;

    const float time = animation_time(*animation, pose.time);
    const Keyframe null = keyframes_sample(*track, time);
    const Keyframe root = keyframes_sample(animation->root, time);
    DrawParams attached = pose.params;
    attached.pivot = {};
    // The null supplies position and scale; colour, flash and rotation remain the pose's own. The
    // pivot was cleared because the attached picture brings its own.
    attached.position = transform_point(root_transform(root, pose.params), null.pos);
    attached.scale = {null.scale.x * pose.params.scale.x, null.scale.y * pose.params.scale.y};
    return attached;
}

void animation_play(AnimPlayer& player, std::string_view name) {
    // Assigning a whole new player also rewinds the time and drops the queued name. Asking for the
    // running animation changes neither.
    if (player.current != name) player = {.sheet = player.sheet, .current = name};
}

void animation_queue(AnimPlayer& player, std::string_view name) {
    player.queued = name;
}

void anim_advance(AnimPlayer& player, float frames) {
    player.time += frames;
    if (!player.sheet || player.queued.empty()) return;
    const Animation* animation = animation_find(*player.sheet, player.current);
    // A looping animation never gives way to the queued one. Frames past the end are dropped: at
    // length 10, reaching 10.5 starts the next one at 0.
    if (animation && !animation->loop && player.time >= to_float(animation->length)) {
        player = {.sheet = player.sheet, .current = player.queued};
    }
}

AnimPose pose_make(const AnimPlayer& player, const DrawParams& params) {
    return {player.sheet, player.current, params, player.time};
}

float null_top_measure(const Sheet& sheet, std::string_view null_name) {
    float top = 0.0f;
    for (const Animation& animation : sheet.animations) {
        const Track* track = null_track_find(sheet, animation, null_name);
        if (!track) continue;
        // Up is negative y, hence the sign. A null that stays below the origin measures 0.
        for (const Keyframe& keyframe : *track) top = std::max(top, -keyframe.pos.y);
    }
    return top;
}

float animation_height_measure(const Sheet& sheet, std::string_view name) {
    const Animation* animation = animation_find(sheet, name);
    if (!animation) return 0.0f;
    float height = 0.0f;
    for (const Track& track : animation->layer_tracks) {
        for (const Keyframe& keyframe : track) {
            // Empty rows at the top don't count: pivot 40 and trim 10 leave 30, which a scale of
            // 1.5 makes 45.
            const float above_pivot = keyframe.pivot.y - keyframe.top_trim;
            height = std::max(height, above_pivot * std::fabs(keyframe.scale.y));
        }
    }
    return height;
}
