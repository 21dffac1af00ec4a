// The whole game on a scripted network, with short ways to reach the menu's pages and widgets.
#pragma once

#include <gtest/gtest.h>

#include "sim/match/setup.hpp"
#include "support/game.hpp"
#include "support/scripted_link.hpp"

class MenuRig : public ::testing::Test, public GameRig {
protected:
    MenuRig() {
        auto scripted = std::make_unique<ScriptedLink>();
        link = scripted.get();
        link->socket_up = true;
        game.net.link = std::move(scripted);
    }

    void show(MenuTab tab, PlayPage page = PlayPage::main) {
        menu.open = true;
        menu.tab = tab;
        menu.play_page = page;
        menu.multiplayer = page >= PlayPage::multiplayer;
        frame();
    }

    /// The widgets of the last frame that have this identity, whatever their `sub_id`.
    std::vector<Box> widgets(const void* identity) const {
        const FocusList& list = game.ui.focus.lists[game.ui.focus.current_list];
        std::vector<Box> boxes;
        for (const FocusEntry& entry : std::span(list.entries).first(list.count)) {
            if (entry.id.address == identity) boxes.push_back(entry.box);
        }
        return boxes;
    }

    Vec2 widget(const void* identity, std::size_t which = 0) const {
        return box_centre(widgets(identity).at(which));
    }

    void scroll_to(ScrollArea& area, const void* identity) {
        for (int row = 0; row < 100 && widgets(identity).empty(); ++row) {
            area.offset = menu_row_height * to_float(row);
            frame();
        }
    }

    /// Presses an arrow key until the widget has the focus.
    bool focus_reach(SDL_Scancode arrow, const void* identity) {
        for (int press = 0; press < 50 && game.ui.focus.id.address != identity; ++press) {
            key_tap(arrow);
            while (game.ui.focus.retry_dirs != 0) frame();
        }
        return game.ui.focus.id.address == identity;
    }

    VirtualPad pad_plug() {
        VirtualPad pad = virtual_pad_attach();
        frame();
        return pad;
    }

    /// `ticks` is 0 for a frame that falls between two ticks.
    void pad_tap(const VirtualPad& pad, SDL_GamepadButton button, int ticks = 1) {
        SDL_SetJoystickVirtualButton(pad.get(), button, true);
        frame(ticks);
        SDL_SetJoystickVirtualButton(pad.get(), button, false);
        frame();
    }

    void receive(const LobbyReply& reply) {
        link->events.emplace_back(SocketText{lobby_reply_write(reply)});
        frame();
    }

    /// Enters a lobby as member 1, and is put into that world.
    void lobby_enter(const World& state, const std::vector<MemberEntry>& members = {{1, "Ann"}}) {
        link->channels_up = true;
        receive(WelcomeReply{.id = 1, .host = 1, .code = "ABCD", .members = members});
        const StatePacket packet{.room = sandbox_room, .image = state_write(state)};
        link->events.emplace_back(ChannelPacket{server_packet_write(packet)});
        frame();
    }

    Menu& menu = game.menu;
    World& world = game.world;
    ScriptedLink* link = nullptr;
};
