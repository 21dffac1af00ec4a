/*
 * Turns a bot's plan into aim, weapon choice, attacks and charges, one tick at a time. `bot_fight`
 * picks a point to aim at, turns toward it by a limited angle, and lets `weapon_work` decide which
 * button to hold; the range check and the aim both use the delayed view of the target. Charge and
 * hold times live in the brain, because firing depends on which buttons stay down from tick to
 * tick. `bot_brake` is a separate path that replaces all of this while the fighter is flung at a
 * wall.
 */
#include "combat/bots/fight.hpp"

#include <algorithm>
#include <cmath>

#include "base/det_math.hpp"
#include "combat/formulas.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/projectile_list.hpp"

namespace {

constexpr float low_aim_offset = 12.0f;  // px from a fighter's centre to its feet
constexpr int lead_refinements = 2;
constexpr float min_aim_distance = 12.0f;  // px
constexpr float aim_tolerance = 0.3f;      // rad

constexpr float boomerang_overshoot = 24.0f;  // px past the target at which it is called back
constexpr float ball_patience = 1.0f;         // s that a flail's ball stays out
constexpr float charge_patience = 1.5f;       // s that a charge waits for a clear shot
constexpr float charge_early_range = 1.5f;    // times the weapon's range, at which charging starts
constexpr float wisp_gather_time = 1.0f;      // s

constexpr float brake_speed = 400.0f;        // px/s
constexpr float brake_lookahead = 0.25f;     // s
constexpr float brake_aim_distance = 48.0f;  // px

/// Where a shot must go to meet the target, if that keeps its course.
Vec2 lead_point(const Bot& bot, const AttackDef& attack, float speed, bool along_ground) {
    const Vec2 seen = bot_target_seen(bot);
    // Two sightings one tick apart give the speed. While the history is too short both are the
    // same entry, so the velocity is zero and the shot is not led.
    Vec2 velocity = (seen - bot_target_seen(bot, 1)) * (1.0f / tick_time);
    if (along_ground) velocity.y = 0.0f;

    Vec2 point = seen;
    float time = 0.0f;
    // Flight time depends on the meeting point and the point on the time, so each pass corrects
    // the other. Take a target 300 px off, fleeing at 100 px/s, and a shot that flies evenly at
    // 500 px/s: the passes give 360 and then 372 px, close to the exact 375.
    for (int pass = 0; pass < lead_refinements; ++pass) {
        time = travel_time(attack, speed, vec2_distance(bot_hand(bot), point));
        point = seen + velocity * time;
    }
    // Aims higher by what the shot will drop, as y grows downward. A gravity of 400 over 0.5 s
    // lifts the point by 50 px.
    point.y -= 0.5f * attack.gravity * (time * time);
    return point;
}

// Falls back to the place where the target was seen when there is nothing to lead with: an empty
// hand, an instant attack, or one without speed. The speed includes the fighter's own projectile
// bonus, without which the flight time would be wrong.
Vec2 aim_point(const Bot& bot) {
    const Fighter& fighter = bot.fighter;
    const Vec2 seen = bot_target_seen(bot);
    if (fighter_current_weapon(fighter) == no_item) return seen;

    const WeaponDef& weapon = weapon_table[fighter_current_weapon(fighter)];
    const bool charged = bot_wants_full_charge(bot);
    const AttackDef& attack = weapon_attack(weapon, charged);
    const float speed =
        level_attack(fighter_weapon_stats(fighter, fighter.current_slot), charged).speed *
        fighter_stat(fighter, StatId::projectile_speed);
    if (speed <= 0.0f || attack.instant) return seen;

    constexpr Vec2 low = {0.0f, low_aim_offset};
    switch (weapon.bot_aim_style) {
        case BotAimStyle::straight: break;
        case BotAimStyle::lead: return lead_point(bot, attack, speed, false);
        // Leaves out vertical movement, so a jumping target is still expected along its present
        // height, and then aims at the feet.
        case BotAimStyle::lead_low: return lead_point(bot, attack, speed, true) + low;
        case BotAimStyle::straight_low: return seen + low;
    }
    return seen;
}

/// Turns as far toward the point as one tick allows. True when it was already close.
bool aim_turn(Bot& bot, Vec2 point) {
    BotBrain& brain = bot.brain;
    const Vec2 hand = bot_hand(bot);
    const Vec2 offset = point - hand;
    // The remainder brings the difference into half a turn either way, so the aim takes the short
    // way round: from a heading of 3.0 to -3.0 it is about +0.28, not -6. The plan's aim error is
    // part of the goal, so a bot can count as aimed while it is off by that error.
    const float off_by =
        std::remainder(vec2_angle(offset) + brain.aim_error - brain.aim_heading, two_pi);
    const float max_turn = bot.difficulty.turn_rate * tick_time;
    brain.aim_heading += std::min(max_turn, std::max(-max_turn, off_by));

    // Keeps the aim point clear of the hand when the target is almost on top of it.
    const float distance = std::max(min_aim_distance, vec2_length(offset));
    input_set_aim(bot.frame, hand + vec2_from_angle(brain.aim_heading, distance));
    return std::fabs(off_by) < aim_tolerance;
}

// A wide band ignores its near end: one from 60 to 200 px still shoots at 30, one from 60 to 100
// does not.
bool shot_possible(const Bot& bot, RangeBand band, Vec2 to_target) {
    const float distance = vec2_length(to_target);
    return distance <= band.far && (distance >= band.near || bot_range_wide(band)) &&
           bot_line_clear(bot.world.stage, bot_hand(bot), to_target);
}

/// Recalls what has flown too far and detonates mines near the target. True after a recall, which
/// takes the whole tick.
bool projectiles_tend(Bot& bot, float target_distance) {
    const Fighter& fighter = bot.fighter;
    const ProjectileList& projectiles = bot.world.projectiles;
    for (const Projectile& own : projectiles.live) {
        if (own.owner != fighter.slot || own.dead || own.recalled) continue;
        const AttackDef& attack = projectile_attack(own);
        if (attack.kind == AttackKind::boomerang &&
            vec2_distance(bot_hand(bot), own.head) > target_distance + boomerang_overshoot &&
            slot_full(projectiles, fighter, fighter.current_slot)) {
            bot_tap(bot, Action::charge);
            return true;
        }
        if (attack.kind == AttackKind::ball_throw && own.age > ball_patience) {
            bot_tap(bot, Action::attack);
            return true;
        }
        // Uses the target's present position, not the delayed one. It does not end the loop, so a
        // recall found later can still claim the tick, and otherwise the weapon is worked as
        // usual. A blast of 40 at a scale of 1.5 reaches 60 px.
        if (attack.mine_rest && mine_armed(own) &&
            vec2_distance(own.head, box_centre(bot_target(bot))) <= own.blast * own.size_scale) {
            bot_hold(bot, Action::attack);
        }
    }
    return false;
}

/// Counts how long the wanted charge has been ready, and says whether it is.
bool charge_track(Bot& bot) {
    BotBrain& brain = bot.brain;
    const bool reached = brain.wanted_charge > 0.0f && bot.fighter.charge >= brain.wanted_charge;
    // Starts over as soon as the charge is not ready, so it measures one unbroken wait.
    brain.charge_hold = reached ? brain.charge_hold + tick_time : 0.0f;
    return reached;
}

// Holds Attack for as long as the shot is good. Wisps are gathered for a second and then released,
// and losing the shot resets their time. Detonation is left to `projectiles_tend`, which presses
// Attack when a mine is near enough.
void basic_attack(Bot& bot, bool good_shot) {
    float& held_for = bot.brain.attack_hold;
    const AttackKind kind = weapon_table[fighter_current_weapon(bot.fighter)].basic.kind;
    const bool wanted = good_shot && kind != AttackKind::detonation;
    held_for = wanted && kind == AttackKind::wisp ? held_for + tick_time : 0.0f;
    if (held_for > wisp_gather_time) {
        held_for = 0.0f;  // letting go for one tick launches the wisps
    } else if (wanted) {
        bot_hold(bot, Action::attack);
    }
}

void weapon_work(Bot& bot, bool aimed) {
    BotBrain& brain = bot.brain;
    const RangeBand band =
        bot_weapon_range(bot.fighter, bot.fighter.current_slot, bot_wants_full_charge(bot));
    const Vec2 to_target = bot_target_seen(bot) - bot_hand(bot);
    const float distance = vec2_length(to_target);
    // Comes before the recall can return, so the waiting time also counts on those ticks.
    const bool charge_reached = charge_track(bot);
    if (projectiles_tend(bot, distance)) return;

    if (!(brain.wanted_charge > 0.0f)) {
        basic_attack(bot, aimed && shot_possible(bot, band, to_target));
    } else if (!charge_reached) {
        // With a far end of 100 px, charging begins inside 150, so that it can be ready on
        // arrival.
        if (distance < charge_early_range * band.far) bot_hold(bot, Action::charge);
    } else if (aimed &&
               (brain.charge_hold > charge_patience || shot_possible(bot, band, to_target))) {
        brain.wanted_charge = 0.0f;  // letting go of Charge fires
    } else {
        bot_hold(bot, Action::charge);
    }
}

/// How well an attack at a wall throws its fighter back from it.
int brake_strength(const Fighter& fighter, int slot) {
    if (fighter_weapon_slot(fighter, slot) == no_slot) return 0;
    const AttackKind kind = weapon_table[fighter.weapon_ids[slot]].basic.kind;
    if (kind == AttackKind::swing) return 3;
    if (kind == AttackKind::flame) return 2;
    return fighter_weapon_stats(fighter, slot).basic.push < 0.0f ? 1 : 0;
}

// The first slot wins a tie, since a later one must be strictly stronger. When even the best has
// strength 0, no weapon helps.
int brake_slot(const Fighter& fighter) {
    int best = 0;
    for (int slot = 1; slot < fighter.weapon_count; ++slot) {
        if (brake_strength(fighter, slot) > brake_strength(fighter, best)) best = slot;
    }
    return brake_strength(fighter, best) > 0 ? best : no_slot;
}

}  // namespace

void bot_fight(Bot& bot) {
    const Fighter& fighter = bot.fighter;
    if (bot.brain.target_slot == no_slot) return;

    const int planned = bot.brain.planned_slot;
    // A charge under way is not interrupted by a switch.
    if (planned != no_slot && planned != fighter.current_slot && fighter.charge <= 0.0f) {
        bot.frame.weapon_slot = planned;
    }
    const bool aimed = aim_turn(bot, aim_point(bot));
    if (fighter_current_weapon(fighter) == no_item) return;

    // While a hook holds, the normal weapon work is skipped, so it cannot add its own Attack or
    // Charge.
    if (const Projectile* hook = hook_attached(bot.world.projectiles, fighter)) {
        if (!hook->charged_hook) bot_tap(bot, Action::attack);
        return;
    }
    weapon_work(bot, aimed);
}

bool bot_brake(Bot& bot) {
    const Fighter& fighter = bot.fighter;
    const Vec2 velocity = body_velocity(fighter);
    const float speed = vec2_length(velocity);
    // The speed check also guarantees that the division by speed below is not by zero.
    if (!fighter.tumbling || !(speed >= brake_speed)) return false;
    const Vec2 centre = box_centre(fighter);
    const int slot = brake_slot(fighter);
    // Looks a quarter of a second ahead: at 400 px/s that is 100 px. With nothing solid on the way
    // there is no wall to fire at.
    if (slot == no_slot || bot_line_clear(bot.world.stage, centre, velocity * brake_lookahead)) {
        return false;
    }

    // Sets the aim at once, without the turn limit, and leaves `aim_heading` as it was.
    input_set_aim(bot.frame, centre + brake_aim_distance * velocity / speed);
    if (slot == fighter.current_slot) {
        bot_hold(bot, Action::attack);
    } else {
        // The switch is asked for now, and the attack waits for a tick in which that slot is the
        // current one.
        bot.frame.weapon_slot = slot;
    }
    return true;
}
