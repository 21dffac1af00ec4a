/*
 * Takes one fighter through a tick: timers, weapon switch, stance, velocity, position, gait, aim
 * and attack, in that order. A fighter out of play only runs down its stun, and a stunned one
 * stops after its hit timers. Velocity is settled completely before the body moves, and whatever
 * reacts to the move gets the velocity from before it. The attack comes after the move, so it
 * starts from the new position and aim.
 */
#include "sim/fighter/update.hpp"

#include <algorithm>

#include "combat/motion/held.hpp"
#include "sim/fighter/attack.hpp"
#include "sim/fighter/impacts.hpp"
#include "sim/fighter/jumps.hpp"
#include "sim/fighter/movement.hpp"
#include "sim/fighter/pose.hpp"
#include "world/fighter/queries.hpp"
#include "world/projectile_list.hpp"
#include "world/stage/collision.hpp"
#include "world/stage/objects.hpp"

namespace {

constexpr float afterimage_speed = 440.0f;  // px/s

/// These run even during a stun.
void hit_timers_advance(Fighter& fighter) {
    fighter.hit_flash = std::max(fighter.hit_flash - hit_flash_fade, 0.0f);
    fighter.shock_cooldown -= tick_time;
    fighter.tag_timer -= tick_time;
}

/// True when the tick is spent in stun.
bool stun_advance(Fighter& fighter) {
    // The tick in which the stun runs out is still spent in it, however little was left.
    // `stun_taken` adds up over the whole stun and is cleared in the first free tick.
    if (fighter.hitstun > 0.0f) {
        fighter.hitstun -= tick_time;
        fighter.stun_taken += tick_time;
        return true;
    }
    fighter.stun_taken = 0.0f;
    return false;
}

void weapon_timers_advance(Fighter& fighter) {
    // Stopping at zero keeps idle time from being saved up against the next cooldown.
    for (float& cooldown : fighter.cooldowns) cooldown = std::max(cooldown - tick_time, 0.0f);
    fighter.shot_clock += tick_time;
}

void velocity_update(Fighter& fighter, World& world) {
    Projectile* hook = hook_attached(world.projectiles, fighter);
    const bool hooked = hook != nullptr;
    fighter.spinning = spin_active(world.projectiles, fighter);
    fighter_move(fighter, hooked);
    fighter_jump_update(fighter, world, hooked);
    fighter_jump_cut_update(fighter, hooked);
    // The rope comes last, because it fits the finished velocity to its length. A change of
    // velocity between this and the move could carry the fighter beyond the rope.
    if (hooked) fighter_hook_swing(fighter, *hook);
}

/// For the length of the move, the fighter's own arrows and boomerangs are part of the stage.
void body_move(Fighter& fighter, World& world) {
    fighter.down_held = fighter_button_held(fighter, Action::down);
    stage_boxes_collect(world.projectiles, fighter, world.stage);
    stage_move_body(world.stage, fighter);
    // Boxes left behind would stay in the stage for the next fighter's move, though they were
    // collected for this one.
    world.stage.oneway_boxes.clear();
    world.stage.solid_boxes.clear();
}

bool leaves_afterimage(const Fighter& fighter) {
    return vec2_length(body_velocity(fighter)) > afterimage_speed || fighter.dash_timer > 0.0f;
}

void position_update(Fighter& fighter, World& world) {
    // Copied before the move, because the impact, wall grab and landing need the speed of arrival,
    // not what a collision leaves of it.
    const Vec2 velocity = body_velocity(fighter);
    const bool was_on_ground = fighter.on_ground;
    body_move(fighter, world);

    const bool rebounded = attack_rebound(world, fighter, velocity);
    // A rebound from an attack takes the place of the tumble impact, so one collision is not
    // answered twice.
    if (fighter.tumbling && !rebounded) fighter_tumble_impact(fighter, world, velocity);
    fighter_ground_check(fighter, world);
    fighter_crush(fighter, world);
    fighter_wall_grab_update(fighter, velocity.x);
    if (leaves_afterimage(fighter)) world.cues->fighter_afterimage(fighter);
    // Only the change from air to ground counts as a landing, so this has to follow the ground
    // check.
    if (fighter.on_ground && !was_on_ground) fighter_land(fighter, world, velocity.y);
    fighter.wall_kick_timer -= tick_time;
}

}  // namespace

void fighter_update(Fighter& fighter, World& world) {
    if (!fighter.in_play) {
        fighter.hitstun = std::max(fighter.hitstun - tick_time, 0.0f);
        fighter_latch_buttons(fighter);
        return;
    }
    // Stored ahead of the stun check, so that a stunned fighter's previous position does not go
    // stale.
    fighter.prev_pos = {fighter.x, fighter.y};
    hit_timers_advance(fighter);

    // A stun leaves the buttons unlatched, so that a press during it takes effect right after.
    if (stun_advance(fighter)) return;

    weapon_timers_advance(fighter);
    fighter_switch_weapon(fighter, world);
    fighter_stance_update(fighter, world);
    velocity_update(fighter, world);
    position_update(fighter, world);
    fighter_gait_update(fighter, world);
    fighter_aim_update(fighter);
    fighter_update_attack(fighter, world);
    // Latched after everything that asks for a fresh press, or this tick's presses would already
    // look held.
    fighter_latch_buttons(fighter);
}
