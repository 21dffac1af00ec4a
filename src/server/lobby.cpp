/*
 * Runs a lobby: it keeps the list of members, hands each packet to the `handle` overload for its
 * type, and spreads what comes of it to the others. Inputs, queueing and resync requests act on
 * the room found by the member's id, while typing notices and pings go straight to the
 * connections. The tick advances the rooms and sends the table of rooms when it has changed. A
 * member has to be added before its packets are received, and its reference must not be used once
 * it is removed.
 */
#include "server/lobby.hpp"

#include <algorithm>
#include <utility>

#include "base/scalar.hpp"
#include "base/text.hpp"
#include "sim/match/appearance.hpp"

namespace {

constexpr std::string_view unnamed_player = "Player";

template <typename Message>
void send_to_all(const Lobby& lobby, const Message& message, int except = no_member) {
    for (const Member& member : lobby.members) {
        if (member.id != except) member.connection->send(message);
    }
}

/// One who has not said hello yet is on the way to the sandbox.
int member_room_id(Lobby& lobby, const Member& member) {
    const Room* room = rooms_find(lobby.rooms, member.id).room;
    return room ? room->id : sandbox_room;
}

/// Every world mends the items for itself when the fighter joins.
void handle(Lobby& lobby, Member& member, const HelloPacket& hello) {
    // A second hello is dropped, so the setup cannot change once the member is in a room.
    if (rooms_find(lobby.rooms, member.id).room) return;
    member.setup = hello.setup;
    // Colour and fashion are mended here as well, since `lobby_info` can show them straight from
    // the setup, without a world in between.
    if (!index_valid(member.setup.color, player_color_count)) member.setup.color = no_color;
    member.setup.fashion = fashion_sanitise(member.setup.fashion);
    rooms_add(lobby.rooms, member);
}

void handle(Lobby& lobby, Member& member, const InputsPacket& inputs) {
    const Whereabouts at = rooms_find(lobby.rooms, member.id);
    // Inputs that come before the hello find no room and are dropped.
    if (at.room) room_receive(*at.room, *at.viewer, inputs);
}

void handle(Lobby& lobby, Member& member, const QueuePacket& queue) {
    Room& sandbox = lobby.rooms.sandbox;
    // Only a viewer of the sandbox can step on or off its pad, so a request from inside a game
    // does nothing.
    if (!room_viewer(sandbox, member.id)) return;
    sandbox.upcoming.push_back(
        {.kind = queue.queue ? SetupEventKind::pad_open : SetupEventKind::pad_close,
         .member = member.id,
         .rules = rules_sanitise(queue.rules)});
}

void handle(Lobby& lobby, Member& member, const ChatPacket& chat) {
    if (chat.text.empty()) return;
    // The room is the sender's. With the sender in room 3 and `to_all` unset, the line reaches
    // those for whom `member_room_id` gives 3, the sender included: unlike typing and pings, chat
    // comes back to whoever wrote it. Members who have not said hello count as in the sandbox, and
    // so can read and write there.
    const int room = member_room_id(lobby, member);
    const ChatRelay relay{
        .member = member.id, .to_all = chat.to_all, .room = room, .text = chat.text};
    for (const Member& listener : lobby.members) {
        if (chat.to_all || member_room_id(lobby, listener) == room)
            listener.connection->send(relay);
    }
}

void handle(Lobby& lobby, Member& member, const TypingPacket& typing) {
    send_to_all(lobby, TypingRelay{.member = member.id, .typing = typing.typing}, member.id);
}

/// Late joiners take names from the state. No tick reads them, and the hash leaves them out.
void fighter_rename(World& world, const Member& member) {
    const int slot = match_member_slot(world, member.id);
    // A world in which the member has no fighter is left alone, so the caller can try the sandbox
    // and every game without looking up the room first.
    if (slot != no_slot) text_store(world.match.names[slot], member.name);
}

void handle(Lobby& lobby, Member& member, const RenamePacket& rename) {
    if (rename.name.empty()) return;
    member.name = rename.name;
    fighter_rename(lobby.rooms.sandbox.world, member);
    for (Room& game : lobby.rooms.games) fighter_rename(game.world, member);
    send_to_all(lobby, RenameRelay{.member = member.id, .name = member.name});
}

void handle(Lobby& lobby, Member& member, const PingPacket& ping) {
    send_to_all(lobby, PingRelay{.member = member.id, .ping_ms = ping.ping_ms}, member.id);
}

void handle(Lobby& lobby, Member& member, const RoomJoinPacket& join) {
    rooms_move(lobby.rooms, member, join.room);
}

void handle(Lobby& lobby, Member& member, const ResyncRequestPacket&) {
    // Only sets a mark on the viewer; nothing is sent from here.
    if (Viewer* viewer = rooms_find(lobby.rooms, member.id).viewer) viewer->state_wanted = true;
}

/// The colour that the member wears, or else the one that it would like to.
int member_color(Lobby& lobby, const Member& member) {
    const Room* room = rooms_find(lobby.rooms, member.id).room;
    const int slot = room ? match_member_slot(room->world, member.id) : no_slot;
    return slot == no_slot ? member.setup.color : room->world.match.colors[slot];
}

}  // namespace

Member* lobby_find_member(Lobby& lobby, int id) {
    const auto member = std::ranges::find(lobby.members, id, &Member::id);
    return member == lobby.members.end() ? nullptr : &*member;
}

Member& lobby_add_member(Lobby& lobby, Connection& connection, std::string_view name) {
    // A list never moves its elements, so the reference returned stays good until this member is
    // removed. Ids count up from 1 and are not given out again: when member 2 of 3 leaves, the
    // next one is 4.
    Member& member =
        lobby.members.emplace_back(Member{.id = ++lobby.last_member_id,
                                          .connection = &connection,
                                          .name = text_sanitize(name, max_name_length)});
    // A name of which sanitising leaves nothing would show as a blank.
    if (member.name.empty()) member.name = unnamed_player;
    if (lobby.host == no_member) lobby.host = member.id;

    WelcomeReply welcome{
        .id = member.id, .host = lobby.host, .code = lobby.code, .name = lobby.name};
    // The newcomer is in the list by now, so its welcome names it too, and the join reply goes to
    // the others alone.
    for (const Member& each : lobby.members) welcome.members.push_back({each.id, each.name});
    connection.send(welcome);
    send_to_all(lobby, MemberJoinReply{{member.id, member.name}}, member.id);
    return member;
}

void lobby_remove_member(Lobby& lobby, Member& member, bool kicked) {
    // Copied first, because `remove_if` destroys `member`, while the comparison and the reply
    // still need the id.
    const int id = member.id;
    rooms_remove(lobby.rooms, member);
    lobby.members.remove_if([&](const Member& each) { return each.id == id; });
    if (lobby.members.empty()) return;
    // The list must not be empty here, or `front` would have nothing to refer to.
    if (lobby.host == id) lobby.host = lobby.members.front().id;
    send_to_all(lobby, MemberLeaveReply{.id = id, .kicked = kicked, .host = lobby.host});
}

void lobby_set_host(Lobby& lobby, int id) {
    if (id == lobby.host || !lobby_find_member(lobby, id)) return;
    lobby.host = id;
    send_to_all(lobby, HostChangeReply{.host = id});
}

void lobby_receive(Lobby& lobby, Member& member, const ClientPacket& packet) {
    // The overload is chosen at compile time for every packet type in the variant, so a new type
    // needs its own `handle` before this builds.
    std::visit([&](const auto& fields) { handle(lobby, member, fields); }, packet);
}

void lobby_refresh_member(Lobby& lobby, const Member& member) {
    Viewer* viewer = rooms_find(lobby.rooms, member.id).viewer;
    if (!viewer) return;
    viewer->state_wanted = true;
    viewer->events_wanted = true;
    viewer->next_state_tick = 0;  // the last state may have been lost with the link
    member.connection->send(rooms_table(lobby.rooms));
}

void lobby_tick(Lobby& lobby, const RandomSource& random) {
    rooms_tick(lobby.rooms, random);

    // A hello changes the table too, so a newcomer gets it along with its first state.
    Bytes table = server_packet_write(rooms_table(lobby.rooms));
    // Comparing the written bytes catches any change that a client could see, and an unchanged
    // table costs no traffic.
    if (table == lobby.table_sent) return;
    lobby.table_sent = std::move(table);
    for (const Member& member : lobby.members) {
        if (rooms_find(lobby.rooms, member.id).room)
            member.connection->packet_send(lobby.table_sent);
    }
}

LobbyInfo lobby_info(Lobby& lobby) {
    LobbyInfo info{.code = lobby.code, .name = lobby.name, .locked = !lobby.password.empty()};
    for (const Member& member : lobby.members) {
        info.players.push_back(
            {.color = member_color(lobby, member), .fashion = member.setup.fashion});
    }
    return info;
}
