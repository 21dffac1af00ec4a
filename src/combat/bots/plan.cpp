/*
 * Turns what a bot knows of the fight or the race into a destination, a path of links and a wanted
 * charge, all written to its brain for the travel code to act on. For a fight it picks the nearest
 * opponent, then a weapon and a charge for the distance, and then tries three moves in order: back
 * off, hold position, chase. The first that applies settles the destination. For a race it drops
 * the target and heads for the surface that reaches furthest right. Surfaces are passed as indices
 * into the navigation graph, with `no_surface` while the bot stands on none.
 */
#include "combat/bots/plan.hpp"

#include <algorithm>
#include <cmath>

#include "combat/bots/nav.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/stage/collision.hpp"

namespace {

constexpr float charge_chance = 0.35f;  // for a weapon that is charged sometimes

// Cooking a grenade so that it bursts on arrival.
constexpr float fuse_margin = 0.1f;  // s
constexpr float min_cook = 0.1f;     // less is not worth the wait
constexpr float max_cook = 0.95f;    // a full charge would burst in the hand

constexpr float keep_away_margin = 24.0f;  // px beyond the reach of a charged attack
constexpr float side_step = 40.0f;         // px
constexpr float chase_reach = -24.0f;      // px: a surface this far above the target counts too

// A rough model of a tumble, to guess where it ends.
constexpr int tumble_lookahead = 60;                        // ticks
constexpr float tumble_end_speed = 200.0f;                  // px/s
constexpr float tumble_fall = fighter_gravity * tick_time;  // px/s gained each tick
constexpr float tumble_bounce_speed = 120.0f;               // px/s
constexpr float tumble_rebound = -0.75f;

/// Where the bot stands in relation to its target.
struct Situation {
    Vec2 target;     ///< as last seen
    float distance;  ///< from the main hand
    float side;      ///< -1 when the bot is to the left of the target, else 1
    int surface;     ///< under the bot
};

// Drawn anew with each fight plan and constant in between, so the aim is off by the same error
// until the next one. The draws come from the world's shared generator: changing their number or
// order changes every later draw.
void temperament_draw(Bot& bot) {
    std::uint32_t& rng = bot.world.rng;
    const float error = bot.difficulty.aim_error_max;
    bot.brain.aim_error = rng_range(rng, -error, error);
    bot.brain.cautious = bot.difficulty.caution_chance > rng_unit(rng);
    bot.brain.side_offset = rng_pick(rng, 3) - 1;
}

// Gives `no_slot` when nobody else is in play. On a tie the fighter that comes first in the list
// stays.
int nearest_opponent(const Bot& bot) {
    int nearest = no_slot;
    float least = infinity;
    for (const Fighter& other : world_fighters(bot.world)) {
        if (&other == &bot.fighter || !other.in_play) continue;
        const float distance = vec2_distance(box_centre(bot.fighter), box_centre(other));
        if (distance < least) {
            least = distance;
            nearest = other.slot;
        }
    }
    return nearest;
}

bool target_choose(Bot& bot) {
    BotBrain& brain = bot.brain;
    const int previous = brain.target_slot;
    brain.target_slot = nearest_opponent(bot);
    if (brain.target_slot == no_slot) return false;
    // Sightings of another fighter are worthless, so a new target empties the history. One is then
    // recorded at once, because the plan reads the target as seen straight afterwards. A target
    // found again after `no_slot` counts as new.
    if (brain.target_slot != previous) brain.history_count = 0;
    if (brain.history_count == 0) bot_target_remember(bot);
    return true;
}

/// Takes the weapon whose range misses the distance by least.
void weapon_choose(Bot& bot, float distance) {
    float least_miss = infinity;
    for (int slot = 0; slot < bot.fighter.weapon_count; ++slot) {
        if (fighter_weapon_slot(bot.fighter, slot) == no_slot) continue;
        const RangeBand band = bot_weapon_range(bot.fighter, slot, false);
        // Zero inside the band, else the distance to its nearer end. For a band of 40 to 120, a
        // target at 150 misses by 30 and one at 80 by 0. Equal misses leave the earlier slot
        // chosen.
        const float miss = std::max({band.near - distance, distance - band.far, 0.0f});
        if (slot == 0 || miss < least_miss) {
            least_miss = miss;
            bot.brain.planned_slot = slot;
        }
    }
}

// The share of the fuse to burn in the hand, so that flight time and margin use up the rest. At
// 300 px, with a speed of 400 and an active time of 2 s, that is 1 - (0.75 + 0.1) / 2 = 0.575. At
// 760 px nothing is left to cook and the result is 0.
float grenade_charge(const Fighter& fighter, float distance) {
    const WeaponLevel& level = fighter_weapon_stats(fighter, fighter.current_slot);
    if (distance < level.charged.blast_radius) return 1.0f;
    const float speed = level.basic.speed * fighter_stat(fighter, StatId::projectile_speed);
    const float cook = 1.0f - (distance / speed + fuse_margin) / level.basic.active_time;
    return cook <= min_cook ? 0.0f : std::min(cook, max_cook);
}

float charge_choose(Bot& bot, float distance) {
    const WeaponId weapon = fighter_current_weapon(bot.fighter);
    const BotChargeStyle style =
        weapon == no_item ? BotChargeStyle::never : weapon_table[weapon].bot_charge_style;
    // Worked out afresh at each plan, since the distance changes while the grenade is cooking.
    if (style == BotChargeStyle::by_distance) return grenade_charge(bot.fighter, distance);
    // A charge under way keeps its goal. Without this, each new plan would roll again for a weapon
    // that is charged sometimes and could change its mind halfway.
    if (bot.fighter.charge > 0.0f) return bot.brain.wanted_charge;
    const bool charge =
        style == BotChargeStyle::always ||
        (style == BotChargeStyle::sometimes && rng_unit(bot.world.rng) < charge_chance);
    return charge ? 1.0f : 0.0f;
}

/// Backs out of the reach of a target that has a full charge ready.
bool keep_away(Bot& bot, const Situation& situation) {
    const Fighter& target = bot_target(bot);
    const bool threatened = fighter_current_weapon(target) != no_item && target.charge >= 1.0f;
    if (!bot.brain.cautious || situation.surface == no_surface || !threatened) return false;

    // With a reach of 96 the safe distance is 120, so a bot to the left of a target at x = 500
    // backs off to 380, or to the end of its surface if that comes first.
    const float safe = bot_weapon_range(target, target.current_slot, true).far + keep_away_margin;
    if (!(situation.distance < safe)) return false;
    const Vec2 refuge = nav_surface_point(bot.world.nav.surfaces[situation.surface],
                                          situation.target.x + situation.side * safe);
    // A bot already as far back as its surface allows gains nothing by retreating, so the plan
    // goes on to holding or chasing.
    if (!(std::fabs(refuge.x - box_centre(bot.fighter).x) > bot_arrival_distance)) return false;

    bot.brain.destination = refuge;
    // The refuge lies on the surface under the bot, so no links are needed and the bot just walks
    // there.
    bot.brain.path_length = 0;
    return true;
}

/// Stays where it is while the target is in range and in sight.
bool position_hold(Bot& bot, const Situation& situation, RangeBand band) {
    if (!(band.near <= situation.distance && situation.distance <= band.far)) return false;
    const Vec2 hand = bot_hand(bot);
    if (!bot_line_clear(bot.world.stage, hand, situation.target - hand)) return false;

    BotBrain& brain = bot.brain;
    brain.destination = box_centre(bot.fighter);
    // With a wide band there is room to shift by `side_step`, to the side that the temperament
    // drew. The point is kept on the surface so that the shift cannot lead off an edge.
    if (bot_range_wide(band) && situation.surface != no_surface) {
        const float x = brain.destination.x + side_step * to_float(brain.side_offset);
        brain.destination.x = nav_surface_point(bot.world.nav.surfaces[situation.surface], x).x;
    }
    brain.path_length = 0;
    return true;
}

// A speed that the move brought to exactly 0 means a hit on that axis. 160 px/s into a wall comes
// back as -120, while 100 is too slow to bounce and stays 0.
float tumble_bounce(float before, float after) {
    const bool stopped = after == 0.0f && std::fabs(before) > tumble_bounce_speed;
    return stopped ? before * tumble_rebound : after;
}

// Runs the tumble ahead on a copy of the target's box, so the fighter itself does not move. It
// stops after `tumble_lookahead` ticks or once the speed is below `tumble_end_speed`; a target
// already that slow gives its present centre.
Vec2 tumble_end(const Stage& stage, const Fighter& target) {
    Body body{static_cast<const Box&>(target)};
    Vec2 velocity = body_velocity(target);
    for (int tick = 0; tick < tumble_lookahead && vec2_length(velocity) >= tumble_end_speed;
         ++tick) {
        velocity = velocity * fighter_tumble_drag + Vec2{0.0f, tumble_fall};
        body_set_velocity(body, velocity);
        stage_move_body(stage, body);
        // The move has changed the body's velocity where it hit something, so it is compared with
        // the speed set before the move to find the bounces.
        velocity = {tumble_bounce(velocity.x, body.vx), tumble_bounce(velocity.y, body.vy)};
    }
    return box_centre(body);
}

// A bot in the air keeps the path it has. If there is no way, the path is emptied and the bot
// walks straight towards the destination.
void path_plan(Bot& bot, int from, int to) {
    if (from == no_surface) return;
    const bool can_grapple = bot_grapple_slot(bot.fighter) != no_slot;
    if (!nav_find_path(bot.world.nav, bot.brain, from, to, can_grapple)) bot.brain.path_length = 0;
}

/// Goes to the target's surface, at the middle of its weapon's range.
void chase(Bot& bot, const Situation& situation, RangeBand band) {
    const Fighter& target = bot_target(bot);
    const Vec2 quarry = target.tumbling ? tumble_end(bot.world.stage, target) : situation.target;
    const int surface = nav_surface_at(bot.world.nav, quarry, chase_reach);
    if (surface == no_surface) return;

    // For a band of 40 to 120 and a bot to the left of a quarry at 500, this is 500 - 80 = 420, on
    // the bot's own side so that it need not pass the target.
    const float x = (band.near + band.far) * 0.5f * situation.side + quarry.x;
    bot.brain.destination = nav_surface_point(bot.world.nav.surfaces[surface], x);
    path_plan(bot, situation.surface, surface);
}

}  // namespace

void bot_plan_fight(Bot& bot) {
    // Set before anything can return, so a bot without a target also waits for the next interval.
    bot.brain.replan_timer = bot.difficulty.replan_interval;
    temperament_draw(bot);
    if (!target_choose(bot)) return;

    const Vec2 target = bot_target_seen(bot);
    const Situation situation{.target = target,
                              .distance = vec2_distance(bot_hand(bot), target),
                              .side = target.x > box_centre(bot.fighter).x ? -1.0f : 1.0f,
                              .surface = nav_surface_of(bot.world.nav, bot.fighter)};
    weapon_choose(bot, situation.distance);
    bot.brain.wanted_charge = charge_choose(bot, situation.distance);

    // Measured for the weapon in hand, not for the `planned_slot` just chosen, as is the charge
    // above.
    const RangeBand band =
        bot_weapon_range(bot.fighter, bot.fighter.current_slot, bot_wants_full_charge(bot));
    if (keep_away(bot, situation) || position_hold(bot, situation, band)) return;
    chase(bot, situation, band);
}

// Draws no temperament, so aim error, caution and side offset stay as they were.
void bot_plan_race(Bot& bot) {
    bot.brain.target_slot = no_slot;
    bot.brain.replan_timer = bot.difficulty.replan_interval;

    const std::vector<NavSurface>& surfaces = bot.world.nav.surfaces;
    // Of surfaces that end equally far right the first is taken. An empty graph leaves the old
    // destination and path.
    const auto goal = std::ranges::max_element(surfaces, {}, &NavSurface::x_right);
    if (goal == surfaces.end()) return;
    bot.brain.destination = {goal->x_right, nav_surface_height(*goal, goal->x_right)};
    path_plan(bot, nav_surface_of(bot.world.nav, bot.fighter),
              static_cast<int>(goal - surfaces.begin()));
}
