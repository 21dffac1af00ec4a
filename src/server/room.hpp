// A room: the authoritative copy of one world, and the members who are shown it. It ticks whether
// or not their inputs have come, and tells them what each tick was run with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "server/connection.hpp"
#include "server/input_buffer.hpp"
#include "world/world.hpp"

constexpr int hash_interval = 15;  // ticks

/// A client this far behind is given a fresh state: it would take many seconds to catch up.
constexpr int max_ticks_behind = ticks_per_second;

/// A client whose inputs stop for this long has stopped, or its network has. When they come again,
/// and even the newest of them is more than `max_ticks_late` late for the room, it is sent a fresh
/// state at once: it could gain no more than four ticks in thirty. Only if they are also that much
/// later than before the pause: a line that is always slow says nothing of a stop.
constexpr int max_quiet_ticks = ticks_per_second / 4;
constexpr int max_ticks_late = ticks_per_second / 10;

/// A client starts to send inputs as soon as it has loaded the first state of a room. One that
/// sends none for this long after that state went out did not get it, and is sent another. Each
/// further state that brings none waits twice as long, up to `max_unanswered_doublings` times, so
/// that a client that has stopped is not sent a state every second. Once its inputs have come, a
/// state that it lacks is one that it asks for, or that its lateness calls for.
constexpr int unanswered_state_ticks = ticks_per_second;
constexpr int max_unanswered_doublings = 3;

/// Once a room has had this many events it numbers them from 0 again, and each new one replaces one
/// long past in the clients. Otherwise a busy sandbox would outgrow the 16 bits that count them,
/// and every entry would take longer than the last. From then on a client cannot tell that an event
/// is missing, so an event must never be overtaken by the inputs of its tick.
constexpr std::size_t event_numbers = 1024;

/// A client in a lobby.
struct Member {
    int id = no_member;
    Connection* connection = nullptr;  ///< never null, not owned
    std::string name;
    FighterSetup setup;  ///< what it brings to the sandbox
};

/// A member's stay in a room.
struct Viewer {
    Member* member = nullptr;
    bool playing = false;  ///< it has a fighter, or is about to; otherwise it watches
    InputBuffer inputs;
    bool has_state = false;    ///< until then it is sent nothing of this room
    bool state_wanted = true;  ///< it gets one after the first tick from `next_state_tick` on
    int next_state_tick = 0;
    bool events_wanted = true;  ///< it may lack some, so all of them follow the next state
    int quiet_ticks = 0;        ///< since its last inputs, once it has a state
    bool woken = false;         ///< its inputs have come again after a pause
    int last_lead = 0;          ///< of the newest frame of its last inputs for this room
    int lead_before_pause = 0;  ///< `last_lead` when its inputs stopped
    int state_tick = 0;         ///< of the last state that it was sent
    bool answered = false;      ///< inputs for this room have come since it entered
    int unanswered_states = 0;  ///< states that it was sent before any inputs came
};

struct Room {
    int id = sandbox_room;
    int tick = 0;  ///< the next to run
    World world;
    std::vector<Viewer> viewers;
    std::vector<SetupEvent> events;    ///< those applied, by sequence number
    std::vector<SetupEvent> upcoming;  ///< for the next tick
};

/// Null when the member is not in the room.
Viewer* room_viewer(Room& room, int member);

/// The member is sent the room's state after the next tick, and every tick from there on.
void room_enter(Room& room, Member& member, bool playing);

/// In a match the member's fighter stays, and forfeits in the next tick.
void room_exit(Room& room, int member);

void room_receive(const Room& room, Viewer& viewer, const InputsPacket& packet);

void room_tick(Room& room);

/// The room's row of the rooms table.
RoomInfo room_info(const Room& room);
