/*
 * Fits a fighter's box to its stance, then, once the fighter has moved, turns its body, sounds its
 * steps and aims it. The stance step settles crouching and rolling first, because the box height
 * depends on both. The gait step reads the roll flag and size left by the stance step, along with
 * the speed and ground contact left by the move, so the stance must come first in a tick. Angles
 * and the step distance carry over from tick to tick in the fighter.
 */
#include "sim/fighter/pose.hpp"

#include <cmath>

#include "base/scalar.hpp"
#include "sim/fighter/bursts.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/trinkets.hpp"

namespace {

constexpr float crouched_height_share = 0.75f;
constexpr float min_roll_speed = 60.0f;  // px/s on flat ground
constexpr float tumble_spin = 0.012f;    // rad for each px flown

constexpr float min_footstep_speed = 40.0f;  // px/s
constexpr float run_stride = 28.0f;          // px
constexpr float crawl_stride = 10.0f;        // px

// An aim straight above or below must not make it flicker from side to side.
constexpr float facing_dead_zone = 4.0f;  // px

void crouch_update(Fighter& fighter, World& world, bool ducks) {
    // Here `rolling` still holds last tick's value, so going from a roll straight into a crouch or
    // upright makes no sound. Leaving the ground ends a crouch silently too.
    if (fighter.on_ground && ducks != fighter.crouched && !fighter.rolling) {
        world.cues->sound_trigger(ducks ? SoundId::duck : SoundId::unduck);
    }
    fighter.crouched = ducks && fighter.on_ground;
}

/// A roll starts on a slope, and goes on through the air and while it is fast.
bool roll_possible(const Fighter& fighter) {
    // In the air a roll can go on but not begin.
    if (!fighter.on_ground) return fighter.rolling;
    if (fighter.ground_slope != 0.0f) return true;
    return fighter.rolling && std::abs(fighter.vx) > min_roll_speed;
}

void box_fit(Fighter& fighter) {
    // The feet must be read before the size changes, as they anchor the new box. With feet at y =
    // 100, a box 40 high has its top at 60; crouched it is 30 high and its top moves to 70.
    const Vec2 feet = box_bottom_centre(fighter);
    fighter.size = fighter_stat(fighter, StatId::size);
    fighter.w = fighter_width * fighter.size;
    fighter.h = fighter_height * fighter.size;
    if (fighter.crouched || fighter.rolling) fighter.h *= crouched_height_share;
    fighter.x = feet.x - fighter.w * 0.5f;
    fighter.y = feet.y - fighter.h;
}

void tumble_turn(Fighter& fighter) {
    if (!fighter.tumbling) {
        fighter.tumble_angle = 0.0f;
        return;
    }
    const float speed = vec2_length(body_velocity(fighter));
    // The path length sets the amount and `vx` only the direction, so a fall straight down still
    // turns the body. At 600 px/s that is 600 * 0.012 = 7.2 rad/s.
    fighter.tumble_angle += (fighter.vx < 0.0f ? -speed : speed) * tumble_spin * tick_time;
}

/// In the air the body keeps the spin with which it left the ground.
void roll_turn(Fighter& fighter) {
    if (fighter.on_ground) {
        const float slope = fighter.ground_slope;
        // Turns the horizontal speed into speed along the surface: at slope 0.75 the factor is
        // 1.25, so a `vx` of 100 rolls at 125 px/s.
        const float surface_speed = std::sqrt(slope * slope + 1.0f) * fighter.vx;
        fighter.roll_speed = surface_speed / (fighter_roll_radius * fighter.size);
    }
    fighter.roll_angle =
        fighter.rolling ? tick_time * fighter.roll_speed + fighter.roll_angle : 0.0f;
}

/// Counts this tick's way toward the next step. True when a foot comes down.
bool stride_advance(Fighter& fighter, float stride) {
    // The timer holds pixels left to the next step, not seconds.
    fighter.step_timer -= std::abs(fighter.vx) * tick_time;
    const bool stepped = fighter.step_timer <= 0.0f;
    // Adding the stride keeps the overshoot, so the rhythm stays even: at -2 with a stride of 28,
    // the next step is 26 px away.
    if (stepped) fighter.step_timer += stride;
    return stepped;
}

bool runs(const Fighter& fighter) {
    // A fighter that is merely pushed or coasting makes no running steps.
    const bool steers =
        fighter_button_held(fighter, Action::left) || fighter_button_held(fighter, Action::right);
    return steers && fighter.on_ground && !fighter.tumbling && !fighter.crouched &&
           std::abs(fighter.vx) > min_footstep_speed;
}

void footsteps_update(Fighter& fighter, World& world) {
    if (runs(fighter)) {
        if (!stride_advance(fighter, run_stride)) return;
        world.cues->sound_trigger(SoundId::step);
        world.cues->burst_trigger(fighter.slot, box_bottom_centre(fighter), 0.0f, small_dust);
    } else if (fighter_sliding(fighter)) {
        if (stride_advance(fighter, crawl_stride)) world.cues->sound_trigger(SoundId::crawl);
    } else {
        // With nothing left to cover, the next run or crawl sounds a step in its first moving
        // tick.
        fighter.step_timer = 0.0f;
    }
}

float half_turns(float angle) {
    // Rounding down keeps negative angles apart from positive ones: -0.1 gives -1 and 0.1 gives 0,
    // whereas truncation would merge the two half turns around zero.
    return std::floor(angle / pi);
}

}  // namespace

void fighter_stance_update(Fighter& fighter, World& world) {
    const bool ducks = fighter_button_held(fighter, Action::down) && !fighter.tumbling;
    crouch_update(fighter, world, ducks);
    fighter.rolling = ducks && roll_possible(fighter);
    box_fit(fighter);
}

void fighter_gait_update(Fighter& fighter, World& world) {
    // Saved before `roll_turn` overwrites it, to detect a crossing into another half turn.
    const float roll_angle_before = fighter.roll_angle;
    tumble_turn(fighter);
    roll_turn(fighter);
    footsteps_update(fighter, world);
    if (fighter.rolling && fighter.on_ground &&
        half_turns(fighter.roll_angle) != half_turns(roll_angle_before)) {
        world.cues->sound_trigger(SoundId::roll);
    }
}

void fighter_aim_update(Fighter& fighter) {
    const Vec2 aim = input_aim(fighter.input);
    const float sideways = aim.x - box_centre(fighter).x;
    if (std::abs(sideways) > facing_dead_zone) fighter.facing_left = sideways < 0.0f;
    fighter.aim_dir = vec2_normalize(aim - fighter_hand_position(fighter, 0));
}
