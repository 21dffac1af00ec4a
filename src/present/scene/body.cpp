/*
 * Chooses a fighter's animation from its movement state, advances that animation by one tick and
 * works out where and how the body is drawn. `fighter_anim_update` writes the `AnimPlayer`, and
 * `body_pose_make` later reads the animation from the player of the fighter's slot, so the update
 * has to come first for the pose to match the state. Both follow the same precedence: tumbling,
 * then the wall, then rolling.
 */
#include "present/scene/body.hpp"

#include <cmath>
#include <string_view>

#include "world/fighter/queries.hpp"

namespace {

/// A way of moving with an animation for each direction. It advances with the distance covered,
/// so that the feet do not slip.
struct Gait {
    std::string_view left;
    std::string_view right;
    float stride = 0.0f;  ///< px for each frame
};

constexpr Gait walk = {.left = "Walk Left", .right = "Walk Right", .stride = 7.0f};
constexpr Gait crawl = {.left = "Crawl Left", .right = "Crawl Right", .stride = 5.0f};

constexpr float min_walk_speed = 40.0f;  // px/s

// The result points at one of the two constants above, so callers can compare gaits by address.
// Null means that the animation runs on time instead of distance.
const Gait* gait_of(std::string_view animation) {
    for (const Gait* gait : {&walk, &crawl}) {
        if (animation == gait->left || animation == gait->right) return gait;
    }
    return nullptr;
}

// The order is the priority, as several states can hold at once. A slide, for example, is tested
// before the crouch so that it is not hidden by it.
std::string_view anim_choose(const Fighter& fighter) {
    const bool leftward = fighter.vx < 0.0f;
    if (fighter.tumbling) return "Hurt";
    if (fighter.wall_kick_timer > 0.0f) return "Kick";
    if (fighter.wall_side != 0) return "Slide";
    if (fighter.rolling) return "Roll";
    if (fighter_sliding(fighter)) return leftward ? crawl.left : crawl.right;
    if (fighter.crouched) return "Crouch";
    if (!fighter.on_ground) return fighter.vy < 0.0f ? "Jump" : "Fall";
    // The threshold itself still counts as standing: at exactly 40 px/s the fighter is idle.
    if (std::abs(fighter.vx) > min_walk_speed) return leftward ? walk.left : walk.right;
    return "Idle";
}

/// A wall kick and a wall slide face away from the wall, and a gait already faces its way.
bool body_mirrored(const Fighter& fighter, std::string_view animation) {
    // Tumbling skips the wall rules because `anim_choose` shows "Hurt" before it looks at the
    // wall.
    if (!fighter.tumbling) {
        if (fighter.wall_kick_timer > 0.0f) return fighter.vx < 0.0f;
        if (fighter.wall_side != 0) return fighter.wall_side > 0;
    }
    // A gait has its own animation for each direction, and mirroring it would turn it the wrong
    // way.
    return fighter.facing_left && !gait_of(animation);
}

}  // namespace

void fighter_anim_update(const Fighter& fighter, AnimPlayer& player) {
    const std::string_view animation = anim_choose(fighter);
    const Gait* gait = gait_of(animation);
    if (!gait) {
        animation_play(player, animation);
        anim_advance(player, player.sheet->fps * tick_time);
        return;
    }
    // Turning round keeps the stride.
    const float time = gait_of(player.current) == gait ? player.time : 0.0f;
    animation_play(player, animation);
    player.time = time;
    // At 140 px/s and a stride of 7 px, the walk runs at 20 frames a second.
    anim_advance(player, std::abs(fighter.vx) * tick_time / gait->stride);
}

AnimPose body_pose_make(const Viewpoint& view, const SheetSet& sheets, const Fighter& fighter) {
    const AnimPlayer& player = sheets.players[fighter.slot];
    const float facing = body_mirrored(fighter, player.current) ? -1.0f : 1.0f;
    const float size = fighter_drawn_size(fighter);
    DrawParams params = {.color = fighter_color(view, fighter.slot),
                         .position = box_bottom_centre(fighter),
                         .scale = {facing * size, size},
                         .flash = fighter.hit_flash};

    // At a wall the animation is a kick or a slide even while `rolling` is set, so the roll's turn
    // must not be applied.
    const bool at_wall = fighter.wall_kick_timer > 0.0f || fighter.wall_side != 0;
    if (fighter.tumbling) {
        params.position = box_centre(fighter);
        params.rotation = fighter.tumble_angle;
    } else if (fighter.rolling && !at_wall) {
        // Points away from the ground, at right angles to the slope, or straight up in the air.
        // Lifting the position from the feet by the roll's radius puts it at the centre of the
        // roll.
        const Vec2 up = vec2_normalize({fighter.on_ground ? fighter.ground_slope : 0.0f, -1.0f});
        params.position += up * (fighter_roll_radius * size);
        params.rotation = fighter.roll_angle;
    }
    return pose_make(player, params);
}
