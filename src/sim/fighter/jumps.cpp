/*
 * A press of Jump is kept as time left in jump_buffer and offered in turn to the wall jump, the
 * ground jump and the dash. The one that takes it sets the buffer to 0, so that one press makes
 * one move. jump_cut marks a rise that letting go may shorten, which fighter_jump_cut_update does.
 * fighter_wall_grab_update needs the speed from before the move, and the wall_speed that it stores
 * is spent by the next jump or kick off a wall.
 */
#include "sim/fighter/jumps.hpp"

#include <algorithm>
#include <cmath>

#include "base/scalar.hpp"
#include "sim/fighter/bursts.hpp"
#include "world/fighter/impulse.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"

namespace {

constexpr float cut_jump_speed = 160.0f;  // px/s

// A jump still counts when it is pressed just before landing, or just after running off a ledge.
constexpr float jump_buffer_time = 0.1f;  // s
constexpr float coyote_time = 0.1f;       // s

// The Climbing stat from which each move is possible. Any Climbing at all lets it slide.
constexpr int climbing_for_kick = 2;
constexpr int climbing_for_wall_jump = 3;

constexpr float wall_slide_speed = 60.0f;    // px/s
constexpr float wall_dust_interval = 0.08f;  // s

// Off a wall, in px/s; x points away from it.
constexpr Vec2 wall_kick_velocity = {380.0f, -260.0f};
constexpr Vec2 wall_jump_velocity = {180.0f, -400.0f};
constexpr float kick_bonus_per_extra_claw = 0.25f;
constexpr float wall_kick_pose_time = 0.2f;  // s

// A run into a wall is kept for a moment, and a share of its speed goes into the jump off it.
constexpr float min_wall_grab_speed = 200.0f;  // px/s
constexpr float wall_grab_time = 0.6f;         // s
constexpr float wall_speed_share_away = 1.2f;
constexpr float wall_speed_share_up = 0.25f;

void wall_burst(const Fighter& fighter, World& world, int side, const BurstParams& burst) {
    const float away_from_wall = side > 0 ? pi : 0.0f;
    world.cues->burst_trigger(fighter.slot, fighter_wall_point(fighter, side), away_from_wall,
                              burst);
}

void fighter_wall_jump(Fighter& fighter, World& world, int side, Vec2 velocity) {
    // With 300 px/s kept and a wall on the right (side 1), a wall jump gives vx = -max(1.2 * 300,
    // 180) = -360 and vy = -400 - 300 * 0.25 = -475.
    fighter.vx = std::max(wall_speed_share_away * fighter.wall_speed, velocity.x) * to_float(-side);
    fighter.vy = velocity.y - fighter.wall_speed * wall_speed_share_up;
    fighter.wall_speed = 0.0f;
    fighter.wall_kick_timer = wall_kick_pose_time;
    world.cues->sound_trigger(SoundId::jump);
    wall_burst(fighter, world, side, wall_jump_dust);
}

void wall_slide_update(Fighter& fighter, World& world, int side) {
    // Runs down on ticks without a slide too, so a later slide can show dust at once.
    fighter.slide_dust_timer -= tick_time;
    const bool leans_in =
        fighter_button_axis(fighter, Action::left, Action::right) == to_float(side);
    const bool slides = leans_in && fighter.vy > 0.0f;
    if (!slides) return;

    fighter.vy = std::min(fighter.vy, wall_slide_speed);
    fighter.wall_side = side;
    if (fighter.slide_dust_timer <= 0.0f) {
        wall_burst(fighter, world, side, wall_dust);
        fighter.slide_dust_timer = wall_dust_interval;
    }
}

void wall_kick_update(Fighter& fighter, World& world, int side) {
    const Action away = side < 0 ? Action::right : Action::left;
    if (fighter.climb_cooldown > 0.0f || !fighter_button_pressed(fighter, away)) return;

    // One claw gives strength 1, and three give 1 + 2 * 0.25 = 1.5.
    const int extra_claws = fighter_trinket_count(fighter, trinket_climb_claw) - 1;
    const float strength = 1.0f + to_float(extra_claws) * kick_bonus_per_extra_claw;
    fighter_wall_jump(fighter, world, side, wall_kick_velocity * strength);
    // Jump need not be held for a kick, so its rise must not be cut.
    fighter.jump_cut = false;
    fighter.climb_cooldown = climb_cooldown_time;
}

void fighter_walls(Fighter& fighter, World& world) {
    fighter.climb_cooldown -= tick_time;
    // Cleared before the returns, so it is nonzero only after a tick with a slide.
    fighter.wall_side = 0;
    if (fighter.on_ground || fighter.tumbling) return;
    const int climbing = float_to_int(fighter_stat(fighter, StatId::climbing));
    if (climbing == 0) return;
    const int side = fighter_wall_side(fighter, world.stage);
    if (side == 0) return;

    wall_slide_update(fighter, world, side);
    if (climbing >= climbing_for_kick) wall_kick_update(fighter, world, side);
    // The buffer decides, not a fresh press: Jump pressed up to 0.1 s before reaching the wall
    // still counts.
    if (climbing >= climbing_for_wall_jump && fighter.jump_buffer > 0.0f) {
        fighter_wall_jump(fighter, world, side, wall_jump_velocity);
        fighter.jump_cut = true;
        fighter.jump_buffer = 0.0f;
    }
}

void ground_jump(Fighter& fighter, World& world) {
    fighter.vy = -fighter_jump_speed;
    fighter.jump_cut = true;
    fighter.jump_buffer = 0.0f;
    // Otherwise a second press within 0.1 s of leaving the ground would jump again in the air.
    fighter.coyote_timer = 0.0f;
    world.cues->sound_trigger(SoundId::jump);
    world.cues->burst_trigger(fighter.slot, box_bottom_centre(fighter), 0.0f, small_dust);
}

/// Each pair of Wings allows one more dash in a row.
bool dash_charged(const Fighter& fighter) {
    // With two pairs, a dash is allowed while at most one recharge is owed: two in a row, then a
    // wait. Without Wings the limit is below 0, and dash_recharge, kept at 0 or more, never meets
    // it.
    const int spare_wings = fighter_trinket_count(fighter, trinket_wings) - 1;
    return fighter.dash_recharge <= to_float(spare_wings) * dash_recharge_time;
}

void fighter_dash(Fighter& fighter, World& world, bool jump_pressed) {
    fighter.dash_recharge = std::max(fighter.dash_recharge - tick_time, 0.0f);
    fighter.dash_timer -= tick_time;

    // The press must be of this tick and still in the buffer: a wall or ground jump just made has
    // emptied it.
    const bool press_unspent = jump_pressed && fighter.jump_buffer > 0.0f;
    const bool airborne = !fighter.on_ground && fighter.coyote_timer <= 0.0f;
    if (!press_unspent || !airborne || fighter.tumbling || !dash_charged(fighter)) return;
    const float speed = fighter_stat(fighter, StatId::dash_speed);
    // Checked before the press and the recharge are spent.
    if (speed <= 0.0f) return;

    fighter.jump_buffer = 0.0f;
    fighter.dash_recharge += dash_recharge_time;
    fighter_recoil(fighter, fighter.aim_dir * speed);
    world.cues->sound_trigger(SoundId::dash);
    world.cues->burst_trigger(fighter.slot, box_centre(fighter), 0.0f, small_dust);
}

}  // namespace

void fighter_jump_update(Fighter& fighter, World& world, bool hooked) {
    const bool pressed = fighter_button_pressed(fighter, Action::jump) ||
                         (!hooked && fighter_button_pressed(fighter, Action::up));
    fighter.jump_buffer = pressed ? jump_buffer_time : fighter.jump_buffer - tick_time;
    fighter.coyote_timer = fighter.on_ground ? coyote_time : fighter.coyote_timer - tick_time;

    fighter_walls(fighter, world);
    if (fighter.jump_buffer > 0.0f && fighter.coyote_timer > 0.0f && !fighter.tumbling) {
        ground_jump(fighter, world);
    }
    fighter_dash(fighter, world, pressed);
}

void fighter_jump_cut_update(Fighter& fighter, bool hooked) {
    // Once the fighter falls or is hooked the mark goes, so a later push upwards is not cut.
    if (hooked || fighter.vy >= 0.0f) fighter.jump_cut = false;
    const bool held =
        fighter_button_held(fighter, Action::jump) || fighter_button_held(fighter, Action::up);
    // Upwards is negative: a rise of -400 becomes -160, while -100 stays.
    if (fighter.jump_cut && !held) fighter.vy = std::max(fighter.vy, -cut_jump_speed);
}

void fighter_wall_grab_update(Fighter& fighter, float vx_before_move) {
    fighter.wall_grab_timer -= tick_time;
    const float speed = std::abs(vx_before_move);
    // A move that leaves vx at 0 after such a speed was stopped by a wall.
    const bool ran_into_wall = fighter.vx == 0.0f && speed > min_wall_grab_speed;
    if (ran_into_wall && fighter_has_trinket(fighter, trinket_climb_claw)) {
        fighter.wall_grab_timer = wall_grab_time;
        fighter.wall_speed = speed;
    } else if (fighter.wall_grab_timer <= 0.0f) {
        fighter.wall_speed = 0.0f;
    }
}
