/*
 * Turns the plan in a bot's brain into this tick's buttons, aim and weapon choice in `bot.frame`.
 * On the ground it finds the next link of the path and starts it, or walks to the destination when
 * no link starts here. A jump, drop or grapple lasts many ticks, so its start leaves flags and a
 * waypoint in the brain, which the air and grapple code reads until the bot lands. Landing clears
 * them and asks for a new plan. The race code looks for blocks in the direction already held in
 * the frame, so the steering must come before it.
 */
#include "combat/bots/travel.hpp"

#include <cmath>

#include "combat/bots/nav.hpp"
#include "world/items/loadout.hpp"
#include "world/projectile_list.hpp"

namespace {

constexpr float drop_clearance = 16.0f;  // px below a platform at which Down is let go
constexpr float stuck_speed = 5.0f;      // px/s
constexpr float stuck_patience = 0.5f;   // s

constexpr float grapple_patience = 2.5f;   // s
constexpr float grapple_aim_depth = 4.0f;  // px into the platform
constexpr float grapple_clearance = 2.0f;  // px above the platform at which it lets go

constexpr float race_lookahead = 48.0f;  // px

float bot_x(const Bot& bot) {
    return box_centre(bot.fighter).x;
}

bool arrived(const Bot& bot, float x) {
    return !(std::fabs(x - bot_x(bot)) > bot_arrival_distance);
}

void run_toward(Bot& bot, float x) {
    bot_hold(bot, x < bot_x(bot) ? Action::left : Action::right);
}

void walk_to(Bot& bot, float x) {
    if (!arrived(bot, x)) run_toward(bot, x);
}

// `jump_pending` makes `air_steer` go on holding Jump while the bot rises, and `waypoint_x` is
// where it steers until it lands.
void jump_start(Bot& bot, float waypoint_x) {
    bot.brain.jump_pending = true;
    bot.brain.waypoint_x = waypoint_x;
    bot_hold(bot, Action::jump);
}

/// Fires the yanking hook into the platform above and rides it up.
void bot_grapple(Bot& bot) {
    // Runs once a tick through its stages: switch to the hook's slot, hold Charge until it is
    // full, let go, wait for the hook to attach, ride. Having no such weapon, or running out of
    // `grapple_patience`, ends it at any stage.
    BotBrain& brain = bot.brain;
    const Fighter& fighter = bot.fighter;
    brain.grapple_timer += tick_time;
    // Set every tick, and a little below the platform's top so that the aim is into the platform
    // and not along its surface.
    input_set_aim(bot.frame, {brain.waypoint_x, brain.landing_y + grapple_aim_depth});

    const Projectile* hook = hook_attached(bot.world.projectiles, fighter);
    const int slot = bot_grapple_slot(fighter);
    const bool giving_up = slot == no_slot || brain.grapple_timer > grapple_patience;
    if (!giving_up && hook == nullptr) {
        if (slot != fighter.current_slot) {
            bot.frame.weapon_slot = slot;
        } else if (fighter.charge < 1.0f) {
            bot_hold(bot, Action::charge);
        }
        return;
    }
    const bool over_platform = fighter.y + fighter.h < brain.landing_y - grapple_clearance;
    // `hook` is not null here unless the bot is giving up, because the branch above has returned.
    // The order of the tests keeps the null case away from the dereference.
    if (!giving_up && hook->charged_hook && !over_platform) return;

    if (hook != nullptr) bot_tap(bot, Action::attack);
    brain.grappling = false;
    // Makes the next tick on the ground count as a landing, which clears the move's state.
    brain.airborne = true;
}

void air_steer(Bot& bot) {
    BotBrain& brain = bot.brain;
    const Fighter& fighter = bot.fighter;
    if (brain.jump_pending && fighter.vy < 0.0f) bot_hold(bot, Action::jump);
    // With a platform at y = 300, Down is held until the bot's feet reach 316.
    if (brain.dropping && fighter.y + fighter.h < brain.drop_y + drop_clearance) {
        bot_hold(bot, Action::down);
    }
    walk_to(bot, brain.waypoint_x);
    // Set here and not at take-off, so walking off an edge or being knocked into the air also ends
    // in a landing.
    brain.airborne = true;
}

void landing_note(BotBrain& brain) {
    brain.airborne = false;
    brain.jump_pending = false;
    brain.dash_used = false;
    brain.dropping = false;
    // The move may have ended on another surface than planned, so a new plan is due at once.
    brain.replan_timer = 0.0f;
}

/// A brain outlives the stage that it planned on, so its path may name links that are gone.
const NavLink* path_link(const Bot& bot) {
    const BotBrain& brain = bot.brain;
    if (brain.path_step >= brain.path_length) return nullptr;
    const std::vector<NavLink>& links = bot.world.nav.links;
    const int index = brain.path[brain.path_step];
    return index_valid(index, static_cast<int>(links.size())) ? &links[index] : nullptr;
}

/// Ticks off the links that led here, and gives the next one if it starts here.
const NavLink* path_advance(Bot& bot) {
    // With links 0 to 3 and 3 to 5 and the bot on surface 3, the first is ticked off and the
    // second returned. On a surface that the path does not expect the result is null and the step
    // stays where it is.
    const int surface = nav_surface_of(bot.world.nav, bot.fighter);
    const NavLink* link = path_link(bot);
    while (link != nullptr && link->to == surface) {
        ++bot.brain.path_step;
        link = path_link(bot);
    }
    return link != nullptr && link->from == surface ? link : nullptr;
}

void link_follow(Bot& bot, const NavLink& link) {
    BotBrain& brain = bot.brain;
    const std::vector<NavSurface>& surfaces = bot.world.nav.surfaces;
    brain.landing_y = nav_surface_height(surfaces[link.to], link.land_x);

    // Walks and drops need no stop at `take_x`, since `land_x` lies beyond the edge and running to
    // it crosses that point. The other moves must start at their take-off point.
    const bool on_foot = link.kind == NavLinkKind::walk || link.kind == NavLinkKind::drop;
    if (!on_foot && !arrived(bot, link.take_x)) {
        run_toward(bot, link.take_x);
        return;
    }
    brain.waypoint_x = link.land_x;
    switch (link.kind) {
        case NavLinkKind::walk:
        case NavLinkKind::drop: run_toward(bot, link.land_x); break;
        case NavLinkKind::jump:
            run_toward(bot, link.land_x);
            jump_start(bot, link.land_x);
            break;
        case NavLinkKind::grapple:
            // Only marks the start. From the next tick on `bot_follow_path` hands over to
            // `bot_grapple`, which uses the `landing_y` set above.
            brain.grappling = true;
            brain.grapple_timer = 0.0f;
            break;
        case NavLinkKind::drop_through:
            brain.dropping = true;
            brain.drop_y = nav_surface_height(surfaces[link.from], link.take_x);
            bot_hold(bot, Action::down);
            break;
    }
}

/// True once for each spell of getting nowhere.
bool stuck_check(Bot& bot, float goal_x) {
    float& timer = bot.brain.stuck_timer;
    // Standing still at the goal is no reason to be stuck, so only a slow bot that has yet to
    // arrive builds up time. A single tick of progress sets it back to 0.
    const bool blocked = std::fabs(bot.fighter.vx) < stuck_speed && !arrived(bot, goal_x);
    timer = blocked ? timer + tick_time : 0.0f;
    if (!(timer > stuck_patience)) return false;
    timer = 0.0f;
    return true;
}

const StageObject* block_ahead(const Bot& bot) {
    // A box 12 px wide at x = 100 looks over 52 to 112 when Left is held and over 100 to 160
    // otherwise. The shift is needed because a box grows only to the right.
    Box look = bot.fighter;
    if ((bot.frame.buttons & action_bit(Action::left)) != 0) look.x -= race_lookahead;
    look.w += race_lookahead;

    const Stage& stage = bot.world.stage;
    const StageObject* nearest = nullptr;
    float least = infinity;
    for (const StageObject& object : stage.objects) {
        // An object stays in the list after its block is gone, so the tile in its cell decides
        // whether it still stands.
        const bool standing = object.cell != no_cell && stage.tiles[object.cell] == TileKind::block;
        if (!standing || !boxes_overlap(look, object)) continue;
        const float distance = vec2_distance(box_centre(bot.fighter), box_centre(object));
        if (distance < least) {
            least = distance;
            nearest = &object;
        }
    }
    return nearest;
}

/// The last weapon that can break a block; a hook only for want of another.
int breaking_slot(const Fighter& fighter) {
    int choice = no_slot;
    for (int slot = 0; slot < fighter.weapon_count; ++slot) {
        if (fighter_weapon_slot(fighter, slot) == no_slot) continue;
        const AttackKind kind = weapon_table[fighter.weapon_ids[slot]].basic.kind;
        if (kind == AttackKind::detonation) continue;
        // Hook, blade, hook gives the blade in slot 1: it replaces the first hook, and the second
        // cannot replace it. Weapons that detonate are passed over altogether.
        if (choice == no_slot || kind != AttackKind::hook) choice = slot;
    }
    return choice;
}

}  // namespace

void bot_follow_path(Bot& bot) {
    BotBrain& brain = bot.brain;
    // Must come before the ground test, because the bot is still standing while it charges the
    // hook.
    if (brain.grappling) return bot_grapple(bot);
    if (!bot.fighter.on_ground) return air_steer(bot);
    if (brain.airborne) landing_note(brain);

    const NavLink* link = path_advance(bot);
    const float goal_x = link != nullptr ? link->take_x : brain.destination.x;
    if (link != nullptr) {
        link_follow(bot, *link);
    } else {
        walk_to(bot, goal_x);
    }
    // `stuck_check` comes first so that its timer runs every tick, whether or not a threat is
    // near.
    if (stuck_check(bot, goal_x) || (brain.cautious && bot_threat(bot.world, bot.fighter))) {
        jump_start(bot, goal_x);
    }
}

void bot_race(Bot& bot) {
    const StageObject* block = block_ahead(bot);
    if (block == nullptr) return;
    // Waiting at a block while breaking it is not being stuck, and without the reset the bot would
    // keep jumping.
    bot.brain.stuck_timer = 0.0f;
    const int slot = breaking_slot(bot.fighter);
    if (slot == no_slot) return;

    const bool in_hand = slot == bot.fighter.current_slot;
    if (!in_hand) bot.frame.weapon_slot = slot;
    // A hook that has caught something is let go before the next shot, so nothing is aimed or held
    // in this tick.
    if (hook_attached(bot.world.projectiles, bot.fighter) != nullptr) {
        return bot_tap(bot, Action::attack);
    }
    input_set_aim(bot.frame, box_centre(*block));
    // Attack is held only once the weapon is in hand. Until then the tick just asks for the
    // switch.
    if (in_hand) bot_hold(bot, Action::attack);
}
