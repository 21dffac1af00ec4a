// What a bot does with its movement trinkets while it is off the ground.

#include <cmath>

#include "combat/bots/travel.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float travel_dash_distance = 48.0f;  // px still to go
constexpr float travel_dash_lift = 24.0f;      // px above the landing

constexpr float slam_min_drop = 16.0f;    // px
constexpr float slam_half_width = 40.0f;  // px

constexpr float climb_to_landing = 16.0f;      // px below the landing that call for a climb
constexpr float climb_to_target = 32.0f;       // px below the target that do
constexpr float wall_jump_max_rise = -160.0f;  // px/s; rising faster, a jump gains nothing
constexpr int climbing_kick = 2;
constexpr int climbing_jump = 3;

constexpr float glide_distance = 32.0f;  // px still to go

constexpr float melee_range = 100.0f;     // px
constexpr float dash_distance = 120.0f;   // px that a dash closes
constexpr float escape_distance = 60.0f;  // px, sideways and up

constexpr int last_charge = -1;

// y grows downward, so a positive vy means moving down. At the very top of a jump vy is 0, which
// does not count as falling yet.
bool falling(const Fighter& fighter) {
    return fighter.vy > 0.0f;
}

float feet_y(const Fighter& fighter) {
    return fighter.y + fighter.h;
}

// Sideways distance alone; the height of the landing plays no part.
float waypoint_distance(const Bot& bot) {
    return std::fabs(bot.brain.waypoint_x - box_centre(bot.fighter).x);
}

bool trinket_ready(const Fighter& fighter, TrinketId trinket) {
    return fighter_has_trinket(fighter, trinket) &&
           fighter_trinket_cooldown(fighter, trinket, last_charge) <= 0.0f;
}

// Overwrites whatever aim `bot_fight` set earlier in the tick, since the dash goes by the frame's
// aim. The jump is a tap: if the button was already down last tick, the aim changes but no press
// is added.
void dash_at(Bot& bot, Vec2 point) {
    input_set_aim(bot.frame, point);
    bot_tap(bot, Action::jump);
}

// Holds Down to drop onto a target that is below and nearly underneath. With its own feet at y
// 100, the target's feet must be lower than 116 and within 40 px sideways.
bool slam(Bot& bot) {
    const Fighter& fighter = bot.fighter;
    const Fighter& target = bot_target(bot);
    if (!fighter_has_trinket(fighter, trinket_iron_weights) || !falling(fighter)) return false;

    // A fast fall would go straight through a platform.
    const Vec2 feet = box_bottom_centre(target);
    // Looks one pixel under the target's feet, because the feet themselves only touch the surface.
    const bool on_firm_ground =
        target.on_ground && stage_point_wall(bot.world.stage, {feet.x, feet.y + 1.0f});
    const bool below = feet.y > feet_y(fighter) + slam_min_drop &&
                       std::fabs(feet.x - box_centre(fighter).x) < slam_half_width;
    if (!on_firm_ground || !below) return false;
    bot_hold(bot, Action::down);
    return true;
}

// Works a wall beside the fighter when the landing or the target is too high to reach. With
// landing_y at 200, feet below 216 call for it. True means that the wall has claimed this tick,
// even if no button was pressed, and `bot_chase_jump` then skips gliding and dashing.
bool climb(Bot& bot, int climbing) {
    const Fighter& fighter = bot.fighter;
    const bool too_low = feet_y(fighter) > bot.brain.landing_y + climb_to_landing ||
                         box_centre(bot_target(bot)).y < box_centre(fighter).y - climb_to_target;
    if (climbing <= 0 || !too_low) return false;
    const int side = fighter_wall_side(fighter, bot.world.stage);
    if (side == 0) return false;
    // Below the jumping level, the bot lets its present rise run out before it touches the wall.
    if (climbing < climbing_jump && !falling(fighter)) return true;

    const Action toward = side < 0 ? Action::left : Action::right;
    const Action away = side < 0 ? Action::right : Action::left;
    // A kick is a tap away from the wall, a wall jump a tap of Jump. At vy -200 the fighter still
    // rises faster than the -160 limit, so it falls through to the last branch and keeps hold of
    // the wall instead.
    if (climbing == climbing_kick && trinket_ready(fighter, trinket_climb_claw)) {
        bot_tap(bot, away);
    } else if (climbing >= climbing_jump && fighter.vy >= wall_jump_max_rise) {
        bot_tap(bot, Action::jump);
    } else {
        bot_hold(bot, toward);
        // An earlier step of this tick may have put the opposite direction into the same frame,
        // which would work against the hold.
        bot.frame.buttons &= ~action_bit(away);
    }
    return true;
}

void glide(Bot& bot, int climbing) {
    const Fighter& fighter = bot.fighter;
    if (!fighter_has_trinket(fighter, trinket_feather) || !falling(fighter)) return;
    if (!(waypoint_distance(bot) > glide_distance)) return;
    // Up also jumps, so a fresh press would spend a dash or leap off a wall.
    const bool press_is_harmless =
        !trinket_ready(fighter, trinket_wings) && climbing < climbing_jump;
    // A glide already under way goes on, because a button that stays down is no fresh press. A new
    // one starts only while the press has no dash or wall jump to trigger.
    if (fighter_button_held(fighter, Action::up) || press_is_harmless) bot_hold(bot, Action::up);
}

// Closes in with a short-range weapon, or else dodges. A reach of 40 px dashes at targets more
// than 40 and less than 160 px from the hand; a reach above 100 px never dashes in.
void combat_dash(Bot& bot) {
    const Fighter& fighter = bot.fighter;
    if (!trinket_ready(fighter, trinket_wings)) return;

    const Vec2 target = box_centre(bot_target(bot));
    const float reach =
        bot_weapon_range(fighter, fighter.current_slot, bot_wants_full_charge(bot)).far;
    const float distance = vec2_distance(bot_hand(bot), target);
    if (reach <= melee_range && reach < distance && distance < reach + dash_distance) {
        dash_at(bot, target);
    } else if (bot.brain.cautious && bot_threat(bot.world, fighter)) {
        const Vec2 centre = box_centre(fighter);
        // Away from the target and up by equal amounts, so the dodge runs at 45 degrees. Straight
        // above or below the target it goes left.
        const float sideways = centre.x > target.x ? escape_distance : -escape_distance;
        dash_at(bot, centre + Vec2{sideways, -escape_distance});
    }
}

}  // namespace

// Spends the one travelling dash on the way down, after the rise of the jump has done its part.
// `dash_used` keeps later ticks from dashing again, and the aim lies a little above the landing so
// that the fighter comes down onto it.
void bot_jump(Bot& bot) {
    BotBrain& brain = bot.brain;
    const Fighter& fighter = bot.fighter;
    if (fighter.on_ground || !falling(fighter) || brain.dash_used || brain.grappling) return;
    if (fighter_has_trinket(fighter, trinket_wings) &&
        waypoint_distance(bot) >= travel_dash_distance) {
        brain.dash_used = true;
        dash_at(bot, {brain.waypoint_x, brain.landing_y - travel_dash_lift});
    }
}

// Slamming and climbing each claim the tick, so the first that applies ends it; gliding and
// dashing can go together. The check for a target must come first, since the helpers index the
// fighters by `target_slot`.
void bot_chase_jump(Bot& bot) {
    if (bot.fighter.on_ground || bot.fighter.tumbling || bot.brain.target_slot == no_slot) return;
    const int climbing = float_to_int(fighter_stat(bot.fighter, StatId::climbing));
    if (slam(bot) || climb(bot, climbing)) return;
    glide(bot, climbing);
    combat_dash(bot);
}
