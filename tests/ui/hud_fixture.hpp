// The game without a window or sound, for tests that set a scene by hand and run only the display.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "present/resources.hpp"
#include "sim/tick.hpp"

class HudFixture : public testing::Test {
    std::unique_ptr<Game> game_ = std::make_unique<Game>();

protected:
    HudFixture() {
        fonts_load(game.fonts, game.renderer.atlas, resources_folder());
        world_init(world, 1);
    }

    /// The player in slot 0 against bots, everyone in play.
    void match_set(int fighters, MatchPhase phase = MatchPhase::fight) {
        world.count = fighters;
        match.phase = phase;
        for (int slot = 0; slot < fighters; ++slot) {
            world.fighters[slot].in_play = true;
            world.fighters[slot].is_bot = slot > 0;
        }
    }

    /// Gives the first slots to members of these names, with ids from 10.
    void members_set(const std::vector<std::string>& names, int own_slot) {
        game.session.active = game.session.started = true;
        game.net.own_id = own_slot == no_slot ? 99 : 10 + own_slot;
        game.seats = seats_for_one_player(own_slot);
        for (int slot = 0; slot < std::ssize(names); ++slot) {
            match.member_ids[slot] = 10 + slot;
            world.fighters[slot].is_bot = false;
            game.net.members.push_back({.id = 10 + slot, .name = names[slot]});
        }
    }

    void ticks(int count = 1) {
        for (int tick = 0; tick < count; ++tick) hud_update(context);
    }

    void key_hold(Action action, bool down) {
        input.keys_now[input.bindings[index_of(action)].key_code] = down;
    }

    Game& game = *game_;
    World& world = game.world;
    Match& match = world.match;
    Input& input = game.input;
    Hud& hud = game.hud;
    const UiContext& context = game.ui_context;
};
