#include "sim/fighter/movement.hpp"

#include <algorithm>
#include <cmath>

#include "world/fighter/queries.hpp"
#include "world/items/trinkets.hpp"

namespace {

// Falling.
constexpr float spin_gravity_share = 0.5f;
constexpr float fast_fall_gravity_factor = 2.0f;  // times the Fast Fall stat
constexpr float fast_fall_speed = 700.0f;         // px/s, times the Fast Fall stat
constexpr float fall_overspeed_drag = 2000.0f;    // px/s^2

// Running.
constexpr float crawl_speed_share = 0.35f;
constexpr float downhill_bonus = 0.6f;  // share of the speed gained, times the sine of the slope

/// How readily the fighter changes its horizontal speed, px/s^2.
struct Grip {
    float acceleration;    ///< times the Run Speed stat
    float turn_bonus;      ///< added while it steers against its motion
    float braking;         ///< with no direction held
    float overspeed_drag;  ///< above its top speed: gentle, so that a boost carries
};

constexpr Grip ground_grip = {
    .acceleration = 500.0f, .turn_bonus = 3000.0f, .braking = 3000.0f, .overspeed_drag = 400.0f};
constexpr Grip air_grip = {
    .acceleration = 400.0f, .turn_bonus = 600.0f, .braking = 600.0f, .overspeed_drag = 160.0f};

// Rolling.
constexpr float roll_friction = 150.0f;   // px/s^2
constexpr float max_roll_speed = 700.0f;  // px/s

// On a rope.
constexpr float swing_acceleration = 500.0f;  // px/s^2
constexpr float max_swing_speed = 420.0f;     // px/s that steering alone can reach
constexpr float min_rope_length = 24.0f;      // px

float gravity_felt(const Fighter& fighter, float pull) {
    return fighter.spinning ? pull * spin_gravity_share : pull;
}

void tumble(Fighter& fighter) {
    fighter.vx *= fighter_tumble_drag;
    fighter.vy =
        fighter.vy * fighter_tumble_drag + gravity_felt(fighter, fighter_gravity) * tick_time;
}

/// Only in free fall do Down and Up change how it falls.
void fall(Fighter& fighter, bool free_fall) {
    float pull = fighter_gravity;
    float limit = max_fall_speed;
    if (free_fall && fighter_button_held(fighter, Action::down) && !fighter.rolling) {
        const float fast_fall = fighter_stat(fighter, StatId::fast_fall);
        pull = fast_fall * fast_fall_gravity_factor * fighter_gravity;
        limit = fast_fall_speed * fast_fall;
    }
    if (free_fall && fighter_button_held(fighter, Action::up)) {
        pull *= fighter_stat(fighter, StatId::gravity_up);
    }

    if (fighter.vy > limit) {
        fighter.vy = std::max(fighter.vy - fall_overspeed_drag * tick_time, limit);
    } else {
        fighter.vy = std::min(gravity_felt(fighter, pull) * tick_time + fighter.vy, limit);
    }
}

void roll(Fighter& fighter) {
    const float slope = fighter.ground_slope;
    const float downhill_pull = fighter_gravity * slope / (slope * slope + 1.0f);
    const float vx = downhill_pull * tick_time + fighter.vx;
    const float speed = std::max(std::abs(vx) - roll_friction * tick_time, 0.0f);
    fighter.vx = std::copysign(std::min(speed, max_roll_speed), vx);
}

void swing_steer(Fighter& fighter, float direction) {
    if (fighter.vx * direction <= 0.0f || std::abs(fighter.vx) < max_swing_speed) {
        fighter.vx += direction * swing_acceleration * tick_time;
    }
}

/// Uphill the speed along the surface stays the same. Downhill it is faster.
float slope_speed_factor(float slope, float direction) {
    const float cosine = 1.0f / std::sqrt(slope * slope + 1.0f);
    const bool uphill = direction * slope < 0.0f;
    return uphill ? cosine : cosine * (std::abs(slope) * downhill_bonus) + 1.0f;
}

float top_speed_of(const Fighter& fighter, float run_stat, float direction) {
    float speed = fighter_run_speed * run_stat;
    if (fighter.crouched) speed *= crawl_speed_share;
    if (fighter.on_ground && direction != 0.0f && fighter.ground_slope != 0.0f) {
        speed *= slope_speed_factor(fighter.ground_slope, direction);
    }
    return speed;
}

void steer(Fighter& fighter, float direction) {
    const Grip& grip = fighter.on_ground ? ground_grip : air_grip;
    const float run_stat = fighter_stat(fighter, StatId::run_speed);
    const float top_speed = top_speed_of(fighter, run_stat, direction);
    const float speed = std::abs(fighter.vx);
    const bool idle = direction == 0.0f;
    const bool turning = fighter.vx * direction < 0.0f;

    // Letting go of the direction ends a boost on the ground, but not in the air.
    if (speed > top_speed && !turning && !(idle && fighter.on_ground)) {
        const float slowed = std::max(speed - grip.overspeed_drag * tick_time, top_speed);
        fighter.vx = std::copysign(slowed, fighter.vx);
        return;
    }

    const float push = (turning ? grip.turn_bonus : 0.0f) + run_stat * grip.acceleration;
    const float step = tick_time * (idle ? grip.braking : push);
    fighter.vx = std::min(fighter.vx + step, std::max(fighter.vx - step, direction * top_speed));
}

/// In px/s; above 0 the rope grows. A charged hook hauls the fighter in by itself.
float reel_rate(const Fighter& fighter, const Projectile& hook) {
    if (hook.charged_hook) return -hook.speed * fighter_stat(fighter, StatId::weapon_movement);
    const int level = hook.slot < 0 ? 0 : fighter.weapon_slot_levels[hook.slot];
    return fighter_button_axis(fighter, Action::up, Action::down) *
           weapon_table[hook.weapon].levels[level].reel_speed;
}

}  // namespace

void fighter_move(Fighter& fighter, bool hooked) {
    if (fighter.dash_timer > 0.0f) return;
    if (fighter.tumbling) {
        tumble(fighter);
        return;
    }
    fall(fighter, !fighter.on_ground && !hooked);

    const float direction = fighter_button_axis(fighter, Action::left, Action::right);
    if (fighter.rolling) {
        roll(fighter);
    } else if (hooked && !fighter.on_ground) {
        swing_steer(fighter, direction);
    } else {
        steer(fighter, direction);
    }
}

void fighter_hook_swing(Fighter& fighter, Projectile& hook) {
    const float reeled = reel_rate(fighter, hook) * tick_time + hook.length;
    hook.length = std::min(hook.range, std::max(min_rope_length, reeled));
    hook.charged_hook = hook.charged_hook && hook.length > min_rope_length;

    const Vec2 centre = box_centre(fighter);
    const Vec2 stretch = centre + body_velocity(fighter) * tick_time - hook.head;
    if (hook.length >= vec2_length(stretch)) return;

    const Vec2 rope_end = vec2_normalize(stretch) * hook.length + hook.head;
    body_set_velocity(fighter, (rope_end - centre) * (1.0f / tick_time));
}
