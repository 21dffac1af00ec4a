// A whole online client without a window or sound, on the real network or on a scripted link.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/frame.hpp"
#include "online/chat.hpp"
#include "online/session.hpp"
#include "sim/tick.hpp"

struct RecordingShell : OnlineShell {
    bool muted = false;
    bool editing_name = false;
    int worlds_loaded = 0;
    int sounds = 0;

    void scene_mute(bool mute) override { muted = mute; }
    void world_replace() override { ++worlds_loaded; }
    void notice_sound_play(SoundId) override { ++sounds; }
    bool name_field_active() const override { return editing_name; }
};

struct OnlineClient {
    explicit OnlineClient(std::unique_ptr<NetLink> link = net_link_create()) {
        net.link = std::move(link);
        net.conditions = {};
        world_init(world, 1);
    }
    OnlineClient(const OnlineClient&) = delete;

    /// A frame of the main loop with one step, in which the player holds and aims as in `held`.
    /// Queued commands and the Ready latch are added to it.
    void step(const InputFrame& held = {}) {
        net_update(net);
        lobby_log_drain(online);
        pvp_announce(online);
        if (!session_online(online)) return;

        InputFrame frame =
            frame_build(input, keyboard_device, local_fighter(seats, world), true, {});
        input_set_aim(frame, input_aim(held));
        frame.buttons |= held.buttons;
        frame.weapon_slot = held.weapon_slot;
        session_step(online, frame);
    }

    /// The chat's lines since the last call.
    std::vector<std::string> lines_take() {
        std::vector<std::string> lines;
        for (ChatLine& line : std::exchange(chat.log, {})) lines.push_back(std::move(line.text));
        return lines;
    }

    Net net;
    Session session;
    Chat chat;
    World world;
    Profile profile;
    Stats stats;
    Input input;
    Seats seats;
    RecordingShell shell;
    const OnlineContext online{net, session, chat, world, profile, stats, input, seats, shell};
};
