// Online the world is the server's, and may be any state that passes the check at the door. The
// build's bounds checks are what catches a bad index here.
#include <limits>

#include "input/poll.hpp"
#include "menu_rig.hpp"
#include "sim/state/validate.hpp"
#include "world/items/loadout.hpp"
#include "world/rng.hpp"

namespace {

// Fills the world with random values that the validity check accepts, then lets the interface
// update, take a click and draw over it.
class ForeignState : public MenuRig {
protected:
    // Both ends are included, hence the + 1: roll(0, 1) picks one of two values.
    int roll(int low, int high) { return low + rng_pick(rng_, high - low + 1); }
    bool coin() { return roll(0, 1) == 1; }

    float wild() {
        // Infinities and NaN belong here because the check lets them through in the fields that
        // wild() fills. Drawing and text must cope with them.
        constexpr std::array values = {
            0.0f,  0.5f,      -1.0f,    3.0f,
            1e30f, -infinity, infinity, std::numeric_limits<float>::quiet_NaN()};
        return values[roll(0, values.size() - 1)];
    }

    void fighter_scramble(Fighter& fighter, int slot) {
        fighter_set_slot_counts(fighter, roll(1, max_item_slots), roll(1, max_item_slots));
        for (const ItemKind kind : item_kinds) {
            // The ids and levels in `items` refer to the fighter's own, so the loops below write
            // straight into the fighter.
            const ItemSlots items = fighter_items(fighter, kind);
            for (ItemId& id : items.ids) id = coin() ? no_item : roll(0, item_id_count(kind) - 1);
            for (int& level : items.slot_levels) level = roll(0, max_item_level);
        }
        // Not rolled: a fighter's slot always matches its place in the array.
        fighter.slot = slot;
        fighter.in_play = coin();
        fighter.last_attacker = roll(0, max_fighters - 1);
        for (float* value : {&fighter.x, &fighter.health, &fighter.charge}) *value = wild();
        // One roll for all the cooldowns, as wild() is called once.
        fighter.cooldowns.fill(wild());
    }

    void world_scramble() {
        Match& match = world.match;
        world.count = roll(0, max_fighters);
        // The range ends at `results`, so a phase added after it would not be rolled.
        match.phase = static_cast<MatchPhase>(roll(0, static_cast<int>(MatchPhase::results)));
        match.rules.mode = coin() ? GameMode::race : GameMode::deathmatch;
        match.winner = roll(no_slot, max_fighters - 1);
        match.pick_now = {coin(), coin()};
        for (float* value : {&match.phase_timer, &match.round_timer, &match.rules.health}) {
            *value = wild();
        }
        // Goes over all slots, including those past world.count, since other fields, such as the
        // winner, may point there.
        for (int slot = 0; slot < max_fighters; ++slot) {
            fighter_scramble(world.fighters[slot], slot);
            // Two slots may get the same id, and the player's own id may be in none.
            match.member_ids[slot] = roll(-2, max_fighters);
            match.colors[slot] = roll(no_color, player_color_count - 1);
            match.finish_times[slot] = wild();
            match.pads[slot].active = coin();
            match.pads[slot].rules.players = roll(0, max_fighters);
            match.pad_joined[slot] = roll(no_slot, max_fighters - 1);
        }
        // The player's seat is looked up anew, as the rolled ids have moved it or left the player
        // without a slot.
        game.seats = seats_for_one_player(match_member_slot(world, game.net.own_id));
    }

    /// A frame in which the interface gets its tick, and the world does not.
    void click_anywhere() {
        SDL_Event click = {.button = {.type = SDL_EVENT_MOUSE_BUTTON_DOWN,
                                      .button = SDL_BUTTON_LEFT,
                                      .down = true}};
        SDL_PushEvent(&click);
        input_poll(game.input, game.gamepads, game.seats, game.window.get());
        // Set after the poll, which could otherwise put the real pointer's position over it.
        game.input.mouse_canvas = {to_float(roll(100, 540)), to_float(roll(62, 332))};
        menu_update(game.ui_context);
        input_tick_end(game.input);
        hud_update(game.ui_context);
        hud_draw(game.ui_context);
        menu_frame_end(game.ui_context);
        // Nothing is presented here, so the drawn vertices would pile up over the rounds.
        game.renderer.vertices.clear();
    }

private:
    // A fixed seed gives the same states on every run, so the round number in a failure is enough
    // to find it again.
    std::uint32_t rng_ = 1;
};

}  // namespace

TEST_F(ForeignState, InterfaceShowsAnyOfThemAndChangesNone) {
    lobby_enter(lobby_world({{1, "Ann"}}));
    ASSERT_TRUE(game.session.started);
    for (int round = 0; round < 200; ++round) {
        world_scramble();
        // A failure here means that the scrambling left the accepted range, not that the interface
        // did wrong.
        ASSERT_TRUE(state_valid(world));
        menu.open = coin();
        menu.tab = static_cast<MenuTab>(roll(0, static_cast<int>(MenuTab::settings)));
        menu.play_page = coin() ? PlayPage::single_player : PlayPage::queue_game;

        // Bytes are compared instead of fields, because a NaN is not equal to itself.
        const Bytes before = state_write(world);
        click_anywhere();
        ASSERT_TRUE(state_write(world) == before) << round;
    }
}
