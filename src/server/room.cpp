#include "server/room.hpp"

#include <algorithm>
#include <utility>

#include "sim/match/appearance.hpp"
#include "sim/state/hash.hpp"
#include "sim/state/image.hpp"
#include "sim/tick.hpp"

namespace {

/// Time for one state to arrive and take effect before the next is sent.
constexpr int min_ticks_between_states = ticks_per_second;

void broadcast(const Room& room, const ServerPacket& packet) {
    const Bytes bytes = server_packet_write(packet);
    for (const Viewer& viewer : room.viewers) {
        if (viewer.has_state) viewer.member->connection->packet_send(bytes);
    }
}

EventPacket event_packet(const Room& room, std::size_t sequence) {
    return {
        .room = room.id, .sequence = static_cast<int>(sequence), .event = room.events[sequence]};
}

void events_apply(Room& room) {
    if (room.events.size() >= event_numbers) room.events.clear();
    for (SetupEvent& event : room.upcoming) {
        event.tick = room.tick;
        world_apply_event(room.world, event);
        room.events.push_back(event);
        broadcast(room, event_packet(room, room.events.size() - 1));
    }
    room.upcoming.clear();
}

/// A match ignores these commands, but the client gives each only once.
void appearance_remember(FighterSetup& setup, CommandWord word) {
    const std::optional<Command> command = command_unpack(word);
    if (!command) return;
    if (command->op == CommandOp::color && command->value < player_color_count) {
        setup.color = command->value;
    }
    if (command->op == CommandOp::fashion) setup.fashion = fashion_sanitise(command->value);
}

TickInputs inputs_gather(Room& room) {
    const Match& match = room.world.match;
    TickInputs inputs{.frame_count = room.world.count,
                      .events_needed = static_cast<int>(room.events.size())};

    // A fighter whose player has gone forfeits. A leave event would move the other fighters down a
    // slot, but not their scores.
    for (int slot = 0; slot < room.world.count; ++slot) {
        if (match.member_ids[slot] == no_member || match.forfeited[slot]) continue;
        inputs.frames[slot].command = command_pack({.op = CommandOp::forfeit});
    }

    for (Viewer& viewer : room.viewers) {
        const InputFrame frame = input_buffer_take(viewer.inputs, room.tick);
        if (!viewer.playing) continue;
        inputs.frames[match_member_slot(room.world, viewer.member->id)] = frame;
        appearance_remember(viewer.member->setup, frame.command);
    }
    return inputs;
}

void inputs_confirm(const Room& room, const TickInputs& inputs) {
    ServerPacket packet =
        ConfirmedInputsPacket{.room = room.id, .first = room.tick, .ticks = {inputs}};
    for (const Viewer& viewer : room.viewers) {
        if (!viewer.has_state) continue;
        std::get<ConfirmedInputsPacket>(packet).lead = input_buffer_lead(viewer.inputs, room.tick);
        viewer.member->connection->send(packet);
    }
}

/// The events can be ten times the size of the state. Repeating them to a client that has fallen
/// behind on a slow line would keep it behind for good.
void state_send(const Room& room, Viewer& viewer) {
    Connection& connection = *viewer.member->connection;
    connection.send(
        StatePacket{.room = room.id, .tick = room.tick, .image = state_write(room.world)});
    if (std::exchange(viewer.events_wanted, false)) {
        for (std::size_t sequence = 0; sequence < room.events.size(); ++sequence) {
            connection.send(event_packet(room, sequence));
        }
    }
    if (!viewer.answered) ++viewer.unanswered_states;
    viewer.state_tick = room.tick;
    viewer.has_state = true;
    viewer.state_wanted = false;
    viewer.next_state_tick = room.tick + min_ticks_between_states;
    viewer.inputs.newest_tick = room.tick;  // the client starts again from here
}

int newest_tick(const InputsPacket& packet) {
    return packet.first + static_cast<int>(packet.frames.size()) - 1;
}

/// Looked at a tick after the inputs came again, so that a burst of them held up on the way counts
/// by its newest. Whatever state the client was sent in its pause was old before it was read.
void wake_check(const Room& room, Viewer& viewer) {
    if (!viewer.has_state) return;
    ++viewer.quiet_ticks;
    if (!std::exchange(viewer.woken, false)) return;
    // Inputs that were as late before the pause say that the line is slow, not that it stopped.
    const int lead = input_buffer_lead(viewer.inputs, room.tick);
    if (lead >= -max_ticks_late || lead >= viewer.lead_before_pause - max_ticks_late) return;
    viewer.state_wanted = true;
    viewer.next_state_tick = room.tick;
}

/// Whatever lost the state, a client that has not loaded one sends nothing that would ask again.
void answer_check(const Room& room, Viewer& viewer) {
    if (!viewer.has_state || viewer.answered) return;
    const int wait = unanswered_state_ticks
                     << std::min(viewer.unanswered_states - 1, max_unanswered_doublings);
    if (room.tick - viewer.state_tick < wait) return;
    viewer.state_wanted = true;
    viewer.next_state_tick = room.tick;
}

}  // namespace

Viewer* room_viewer(Room& room, int member) {
    const auto viewer = std::ranges::find_if(
        room.viewers, [&](const Viewer& each) { return each.member->id == member; });
    return viewer == room.viewers.end() ? nullptr : &*viewer;
}

void room_enter(Room& room, Member& member, bool playing) {
    room.viewers.push_back({.member = &member, .playing = playing});
}

void room_exit(Room& room, int member) {
    std::erase_if(room.viewers, [&](const Viewer& viewer) { return viewer.member->id == member; });
}

void room_receive(const Room& room, Viewer& viewer, const InputsPacket& packet) {
    if (!viewer.has_state) return;
    const bool here = packet.room == room.id;
    if (here) {
        input_buffer_add(viewer.inputs, packet, room.tick);
        viewer.answered = true;
    }
    if (std::exchange(viewer.quiet_ticks, 0) >= max_quiet_ticks) {
        viewer.woken = true;
        viewer.lead_before_pause = viewer.last_lead;
    }
    // By this packet alone, as the newest frame that has come may be one of a state's tick.
    if (here) viewer.last_lead = newest_tick(packet) - room.tick;

    // Shortly after a state, packets that were sent before it say nothing about the client.
    if (room.tick < viewer.next_state_tick) return;
    if (!here || packet.ack < room.tick - max_ticks_behind) viewer.state_wanted = true;
    // A client drops a room's events when it loads a higher room.
    if (!here) viewer.events_wanted = true;
}

void room_tick(Room& room) {
    World& world = room.world;
    if (room.tick % hash_interval == 0) {
        broadcast(room, HashPacket{.room = room.id, .tick = room.tick, .hash = state_hash(world)});
    }
    events_apply(room);

    const TickInputs inputs = inputs_gather(room);
    inputs_confirm(room, inputs);
    for (int slot = 0; slot < world.count; ++slot) world.fighters[slot].input = inputs.frames[slot];
    world_tick(world);
    ++room.tick;

    // Only now, so that the state a newcomer loads already holds its fighter.
    for (Viewer& viewer : room.viewers) {
        wake_check(room, viewer);
        answer_check(room, viewer);
        if (viewer.state_wanted && room.tick >= viewer.next_state_tick) state_send(room, viewer);
    }
}

RoomInfo room_info(const Room& room) {
    const Match& match = room.world.match;
    RoomInfo info{.game_mode = match.rules.mode, .room_id = room.id};
    for (int slot = 0; slot < room.world.count; ++slot) {
        if (match.member_ids[slot] == no_member || match.forfeited[slot]) continue;
        info.room_members.push_back(
            {.player_id = match.member_ids[slot], .color_index = match.colors[slot]});
    }
    return info;
}
