/*
 * Runs each bot in play through one tick: think, act, then hand over the finished input. Thinking
 * renews the plan when its timer runs out and notes the target's position; acting turns the plan
 * into buttons and aim in a separate frame. Plans, timers and history last between ticks in the
 * bot's brain, while the `Bot` itself is rebuilt each time. Cheering comes first, so its input
 * stays only on bots that are out of play.
 */
#include "combat/bots/bots.hpp"

#include <algorithm>

#include "base/text.hpp"
#include "combat/bots/bot.hpp"
#include "combat/bots/fight.hpp"
#include "combat/bots/nav.hpp"
#include "combat/bots/plan.hpp"
#include "combat/bots/travel.hpp"

namespace {

constexpr float cheer_scatter = 14.0f;  // px round the winner
constexpr float cheer_chance = 0.04f;   // each tick

/// The losing bots pelt the winner.
void bots_cheer(World& world) {
    const Match& match = world.match;
    const bool decided =
        match.phase == MatchPhase::round_over || match.phase == MatchPhase::results;
    // Without a winner there is nobody to index or to aim at.
    if (!decided || match.winner == no_slot) return;

    const Vec2 winner = box_centre(world.fighters[match.winner]);
    for (Fighter& fighter : world_fighters(world)) {
        if (!fighter.is_bot || fighter.slot == match.winner) continue;
        fighter.input = {};
        // These draws come from the world's generator, so their number and order must stay equal
        // on all peers.
        fighter.input.aim_x = winner.x + rng_range(world.rng, -cheer_scatter, cheer_scatter);
        fighter.input.aim_y = winner.y + rng_range(world.rng, -cheer_scatter, cheer_scatter);
        if (rng_unit(world.rng) < cheer_chance) fighter.input.buttons = action_bit(Action::attack);
    }
}

// The target is noted after planning, so that a target just chosen already has an entry when
// `bot_act` asks where it was seen.
void bot_think(Bot& bot, bool racing) {
    bot.brain.replan_timer -= tick_time;
    if (bot.brain.replan_timer <= 0.0f) racing ? bot_plan_race(bot) : bot_plan_fight(bot);
    if (bot.brain.target_slot != no_slot) bot_target_remember(bot);
}

// Braking takes the whole tick, and grappling leaves out weapon and jumps. The air moves come
// after `bot_fight` so that a dash can replace its aim.
void bot_act(Bot& bot, bool racing) {
    if (bot_brake(bot)) return;
    bot_follow_path(bot);
    if (bot.brain.grappling) return;
    if (racing) {
        bot_race(bot);
        bot_jump(bot);
    } else {
        bot_fight(bot);
        bot_jump(bot);
        bot_chase_jump(bot);
    }
}

}  // namespace

void bots_configure(World& world) {
    // Being set is enough; the value is not looked at.
    world.nav.debug = environment_text("MOX_BOT_DEBUG").has_value();
    if (const auto difficulty = environment_text("MOX_BOT_DIFFICULTY")) {
        constexpr int hardest = static_cast<int>(BotSkill::hard);
        // A 7 becomes the hardest skill and a -1 the first; unset, the skill stays as it was.
        world.bot_difficulty =
            static_cast<BotSkill>(std::clamp(text_to_int(*difficulty), 0, hardest));
    }
    nav_build(world);
}

void bots_update(World& world) {
    bots_cheer(world);
    const bool racing = match_race_running(world.match);
    for (Fighter& fighter : world_fighters(world)) {
        if (!fighter.is_bot || !fighter.in_play) continue;
        // The frame starts with the old aim and no buttons, so a button stays down only if it is
        // asked for again.
        Bot bot{.world = world,
                .fighter = fighter,
                .brain = world.bot_brains[fighter.slot],
                .difficulty = bot_difficulty_table[index_of(world.bot_difficulty)],
                .frame = {.aim_x = fighter.input.aim_x, .aim_y = fighter.input.aim_y}};
        bot_think(bot, racing);
        bot_act(bot, racing);
        // Must come last: `bot_tap` compares against last tick's input, which this replaces.
        fighter.input = bot.frame;
    }
}
