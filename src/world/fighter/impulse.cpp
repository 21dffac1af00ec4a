#include "world/fighter/impulse.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr float crouched_impulse_share = 0.5f;
constexpr float lunge_time = 0.12f;         // s without steering
constexpr float tumble_knockback = 300.0f;  // px/s

// However many hits follow each other, their victim gets to move again.
constexpr float max_unbroken_stun = 1.0f;  // s

// A slower body just stops.
constexpr float min_bounce_speed = 120.0f;  // px/s

Vec2 impulse_felt(const Fighter& fighter, Vec2 impulse) {
    return fighter.crouched ? impulse * crouched_impulse_share : impulse;
}

/// Tiles leave no normal: they show only in the part of the velocity that they zeroed.
float axis_bounce(float& speed, float speed_before, float restitution) {
    const bool struck = speed == 0.0f && std::abs(speed_before) > min_bounce_speed;
    if (!struck) return 0.0f;
    speed = speed_before * -restitution;
    return std::abs(speed_before);
}

}  // namespace

void fighter_push(Fighter& fighter, Vec2 impulse) {
    body_set_velocity(fighter, body_velocity(fighter) + impulse_felt(fighter, impulse));
    fighter.jump_cut = false;
}

void fighter_recoil(Fighter& fighter, Vec2 impulse) {
    fighter_push(fighter, impulse);
    fighter.dash_timer = lunge_time;
}

void fighter_apply_knockback(Fighter& fighter, int attacker, Vec2 impulse) {
    const Vec2 felt = impulse_felt(fighter, impulse);
    const float speed = vec2_length(felt);
    // A hit without knockback has no direction to push along, so it leaves the motion alone: taken
    // as (1, 0) it would stop a fighter moving left and spare one moving right.
    if (speed != 0.0f) {
        const Vec2 direction = vec2_normalize(felt);
        const Vec2 velocity = body_velocity(fighter);
        const float shortfall = std::max(speed - vec2_dot(direction, velocity), 0.0f);
        body_set_velocity(fighter, velocity + direction * shortfall);
    }

    fighter.jump_cut = false;
    fighter.last_attacker = attacker;
    if (speed >= tumble_knockback) fighter.tumbling = true;
}

void fighter_add_stun(Fighter& fighter, float seconds) {
    const float allowed = std::min(max_unbroken_stun - fighter.stun_taken, seconds);
    fighter.hitstun = std::max(fighter.hitstun, allowed);
}

float body_bounce(Body& body, Vec2 velocity, float restitution) {
    const float approach = vec2_dot(body.contact_normal, velocity);
    if (approach < -min_bounce_speed) {
        body_set_velocity(body, velocity - body.contact_normal * ((restitution + 1.0f) * approach));
        return -approach;
    }
    const float impact_x = axis_bounce(body.vx, velocity.x, restitution);
    const float impact_y = axis_bounce(body.vy, velocity.y, restitution);
    return std::max(impact_x, impact_y);
}
