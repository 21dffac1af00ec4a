// Windowless clients that play together in one lobby, through nothing but their controls.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <list>
#include <optional>
#include <span>
#include <thread>

#include "base/text.hpp"
#include "online/lobby.hpp"
#include "online/members.hpp"
#include "online/services.hpp"
#include "support/online_client.hpp"

// Two stretches of the sandbox's floor, each wide enough for a pad of eight.
constexpr Vec2 left_floor = {232.0f, 352.0f};
constexpr Vec2 right_floor = {600.0f, 352.0f};

/// An aim that tells the tick for which it was made, so that whoever sees a fighter's confirmed
/// inputs can tell the fresh ones from those that the server repeats for a client that sent none.
constexpr int aim_stamp_width = 1024;

constexpr Vec2 aim_stamp(int tick) {
    return {static_cast<float>(tick % aim_stamp_width), static_cast<float>(tick / aim_stamp_width)};
}

constexpr int aim_stamp_tick(const InputFrame& frame) {
    return static_cast<int>(frame.aim_y) * aim_stamp_width + static_cast<int>(frame.aim_x);
}

struct Player : OnlineClient {
    using OnlineClient::OnlineClient;

    int room() const { return session.started ? session.rollback.room : -1; }
    int slot() const { return session.started ? member_slot(online, net.own_id) : no_slot; }

    bool stands_at(Vec2 place) const {
        if (slot() == no_slot) return false;
        const Vec2 feet = box_bottom_centre(world.fighters[slot()]);
        return std::abs(feet.x - place.x) < 16.0f && std::abs(feet.y - place.y) < 2.0f;
    }

    /// Walks to the goal and readies on a pad there, if it has one. Otherwise it fights blindly.
    /// In the picks it readies, and at the results it votes if it wants a rematch.
    void play() {
        ++steps;
        if (room() != sandbox_room) goal.reset();
        InputFrame frame;
        if (slot() != no_slot) {
            frame = goal ? walk() : mash();
            if (steps % 30 == 0 && wants_ready()) frame.buttons |= action_bit(Action::ready);
            if (aims_by_tick) input_set_aim(frame, aim_stamp(session.rollback.current_tick));
        }
        step(frame);
        if (session.rollback.out_of_sync) ever_out_of_sync = true;
    }

    std::optional<Vec2> goal;
    bool wants_rematch = false;
    bool ever_out_of_sync = false;
    bool aims_by_tick = false;  ///< at `aim_stamp` of the tick, in place of its own aim
    std::uint32_t rng = 1;

private:
    bool wants_ready() const {
        const Match& match = world.match;
        if (match.phase == MatchPhase::sandbox) {
            // An owner stands on its pad wherever the server has opened it.
            const bool owner = match.pads[slot()].active;
            return (owner || (goal && stands_at(*goal))) && match.pad_joined[slot()] != no_slot &&
                   !match.pad_readied[slot()];
        }
        const bool voting = match.phase == MatchPhase::results && wants_rematch;
        return (match.phase == MatchPhase::picks || voting) && !match.readied[slot()];
    }

    InputFrame walk() const {
        const Fighter& fighter = world.fighters[slot()];
        const Vec2 to = *goal - box_bottom_centre(fighter);
        InputFrame frame;
        if (std::abs(to.x) > 10.0f) {
            frame.buttons = action_bit(to.x < 0.0f ? Action::left : Action::right);
            if (std::abs(to.x) > 60.0f && steps % 40 < 15)
                frame.buttons |= action_bit(Action::jump);
        } else if (to.y > 2.0f && steps % 10 < 5) {
            frame.buttons = action_bit(Action::down);
        }
        return frame;
    }

    InputFrame mash() {
        if (rng_pick(rng, 15) != 0) return held;
        const Fighter& fighter = world.fighters[slot()];
        held.aim_x = fighter.x + rng_range(rng, -200.0f, 200.0f);
        held.aim_y = fighter.y + rng_range(rng, -200.0f, 200.0f);
        held.buttons = static_cast<std::uint16_t>(rng_next(rng) % action_bit(Action::level_down));
        return held;
    }

    InputFrame held;
    int steps = 0;
};

using Players = std::vector<Player*>;

/// For a party's `wait`: a tick of the real clock after another, as a game's frames come.
inline std::function<void()> real_time_ticks() {
    return [next = std::chrono::steady_clock::now()]() mutable {
        next += std::chrono::nanoseconds(std::chrono::seconds(1)) / ticks_per_second;
        std::this_thread::sleep_until(next);
    };
}

struct Party {
    /// Lets 1/60 s pass, on whichever clock the links use.
    std::function<void()> wait;
    std::list<Player> players;

    /// A player with two weapons, who is in no lobby yet.
    Player& add(std::unique_ptr<NetLink> link, const std::string& url = "ws://test") {
        Player& player = players.emplace_back(std::move(link));
        const int number = static_cast<int>(players.size());
        player.profile.name = text_format("P%d", number);
        player.profile.server_url = url;
        player.rng = 2654435761U * static_cast<std::uint32_t>(number);
        Fighter& fighter = player.world.fighters[0];
        fighter.weapon_count = 2;
        const WeaponId weapon = number % weapon_id_count;
        // Someone who hangs from a rope cannot walk to a pad.
        fighter.weapon_ids[0] = weapon == weapon_grapple ? weapon_grimoire : weapon;
        fighter.weapon_ids[1] = weapon_sword;
        return player;
    }

    void run(int steps) {
        for (; steps > 0; --steps) {
            for (Player& player : players) player.play();
            wait();
        }
    }

    /// False if it does not come about in 30 s of steps, and then says how long they took: a
    /// process too busy to step its players 60 times a second makes their inputs come late, and
    /// the server plays on without them.
    bool until(const std::function<bool()>& done) {
        constexpr int max_steps = 30 * ticks_per_second;
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < max_steps && !done(); ++step) run(1);
        if (done()) return true;
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        std::printf("Waited in vain for %d steps, which took %.1f s\n", max_steps, taken.count());
        return false;
    }

    bool until_all(const Players& group, const std::function<bool(const Player&)>& done) {
        return until([&] {
            return std::ranges::all_of(group, [&](const Player* player) { return done(*player); });
        });
    }

    bool until_in_room(const Players& group, int room) {
        return until_all(group, [&](const Player& player) { return player.room() == room; });
    }

    /// The first creates a lobby, and the others join it.
    bool meet(const Players& group) {
        Player& host = *group.front();
        lobby_create(host.net, host.profile, "Test", "", LobbyVisibility::listed);
        if (!until([&] { return host.net.state == NetState::in_lobby; })) return false;
        for (Player* guest : std::span(group).subspan(1)) {
            lobby_join(guest->net, guest->profile, host.net.lobby_code, "");
        }
        return until_in_room(group, sandbox_room);
    }

    static void send_to(const Players& group, Vec2 place) {
        for (Player* player : group) player->goal = place;
    }

    /// The first opens a pad at that place, and all ready on it until their match starts. Says
    /// where each stood if they do not get there, or their match does not start. The pad opens
    /// where the first stands in the server's world, which lags behind each player's own guess by
    /// the time that its inputs take to come, and on a busy machine further: so all have stood at
    /// the place for a second first.
    bool start_match(const Players& group, Vec2 place, const Rules& rules) {
        constexpr int standing_steps = ticks_per_second;
        send_to(group, place);
        int standing = 0;
        const auto all_stand = [&] {
            return std::ranges::all_of(
                group, [&](const Player* player) { return player->stands_at(place); });
        };
        if (!until([&] { return (standing = all_stand() ? standing + 1 : 0) > standing_steps; })) {
            report(group, "Not all came to stand on the pad's place");
            return false;
        }
        queue_send(group.front()->online, rules);
        if (!until_all(group, [](const Player& player) { return player.room() > sandbox_room; })) {
            report(group, "Their match did not start");
            return false;
        }
        return true;
    }

    /// Where each player stands in its own world, those of the group marked.
    void report(const Players& group, const char* what) const {
        std::printf("%s:\n", what);
        for (const Player& player : players) {
            const Rollback& rollback = player.session.rollback;
            const bool of_group = std::ranges::find(group, &player) != group.end();
            std::printf("%s %s: room %d, tick %d, confirmed %d, lead %d, %d stalls, %d rollbacks%s",
                        of_group ? "*" : " ", player.profile.name.c_str(), player.room(),
                        rollback.current_tick, rollback.confirmed_tick, rollback.lead,
                        rollback.stalls, rollback.rollbacks,
                        rollback.out_of_sync ? ", out of sync" : "");
            const int slot = player.slot();
            if (slot == no_slot) {
                std::printf(", no fighter\n");
                continue;
            }
            const Match& match = player.world.match;
            const Vec2 feet = box_bottom_centre(player.world.fighters[slot]);
            std::printf(
                ", slot %d, feet at (%.1f, %.1f), phase %d, on the pad of %d, readied %d, owns a "
                "pad %d\n",
                slot, feet.x, feet.y, static_cast<int>(match.phase), match.pad_joined[slot],
                static_cast<int>(match.pad_readied[slot]),
                static_cast<int>(match.pads[slot].active));
        }
    }
};
