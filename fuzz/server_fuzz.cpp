// Three clients send the server whatever they like, while a fourth member only watches. Whatever
// they send, every state loads, no fighter's place turns into NaN, and the fourth stays.
// The input is a row of moves: a byte for the client and the `Move`, a u16 length, and those bytes.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "sim/state/image.hpp"
#include "support/raw_client.hpp"

namespace {

constexpr int client_count = 3;
constexpr int max_moves = 48;

enum class Move : std::uint8_t {
    request,
    packet,
    peer_text,
    frame,      ///< the bytes are a frame for the next tick, which is hard to hit by chance
    pad_ready,  ///< and so is a whole group that is ready
    wait,
    link_lost,
    reconnect,
    count,
};

void enter(const RawClient& client, const std::string& code) {
    client.request(JoinRequest{.code = code});
    client.send(HelloPacket{});
}

void frame_send(const RawClient& raw, ByteView bytes) {
    const Client& client = *raw.client;
    const Room* room =
        client.lobby ? rooms_find(client.lobby->rooms, client.member->id).room : nullptr;
    if (!room) return;
    raw.send(InputsPacket{.room = room->id,
                          .ack = room->tick - 1,
                          .first = room->tick,
                          .frames = {ByteReader(bytes).read<InputFrame>()}});
}

/// Everyone in the sandbox but the first stands ready on the first open pad, and long has.
void pad_make_due(World& sandbox) {
    Match& match = sandbox.match;
    for (int owner = 1; owner < sandbox.count; ++owner) {
        ReadyPad& pad = match.pads[owner];
        if (!pad.active) continue;
        pad.ready_ticks = ticks_per_second;
        for (int slot = 1; slot < sandbox.count; ++slot) {
            static_cast<Box&>(sandbox.fighters[slot]) = sandbox.fighters[owner];
            match.pad_joined[slot] = owner;
            match.pad_readied[slot] = true;
        }
        return;
    }
}

void places_check(const Room& room) {
    for (const Fighter& fighter : world_fighters(room.world)) {
        if (!std::isfinite(fighter.x) || !std::isfinite(fighter.y)) std::abort();
    }
}

void states_check(const RawClient& client) {
    for (const StatePacket& state : client.packets<StatePacket>()) {
        World world;
        if (!state_read(world, state.image)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SeededServer server;
    const RawClient host(server);
    host.request(CreateRequest{.is_public = true});
    host.send(HelloPacket{});
    Lobby& lobby = *host.client->lobby;
    std::vector<RawClient> clients;
    for (int i = 0; i < client_count; ++i) enter(clients.emplace_back(server), lobby.code);
    server.run(1);
    for (const RawClient& client : clients) client.mail->packets.clear();

    ByteReader input({data, size});
    for (int i = 0; i < max_moves && input.remaining() > 0 && input.ok(); ++i) {
        const int choice = input.read<std::uint8_t>();
        const std::size_t length = input.read<std::uint16_t>();
        const ByteView bytes = input.read_bytes(std::min(length, input.remaining()));
        RawClient& raw = clients[choice / static_cast<int>(Move::count) % client_count];
        const auto move = static_cast<Move>(choice % static_cast<int>(Move::count));
        switch (raw.mail->closed ? Move::reconnect : move) {
            case Move::request: raw.say(bytes_text(bytes)); break;
            case Move::packet: raw.send_bytes(bytes); break;
            case Move::peer_text: server_receive_peer_text(*raw.client, bytes_text(bytes)); break;
            case Move::frame: frame_send(raw, bytes); break;
            case Move::pad_ready: pad_make_due(lobby.rooms.sandbox.world); break;
            case Move::wait: server.run(bytes.empty() ? 1 : 1 + bytes[0] % ticks_per_second); break;
            case Move::link_lost: server_link_lost(*raw.client); break;
            default:
                raw.hang_up();
                raw = RawClient(server);
                raw.request(JoinRequest{.code = lobby.code});
        }
    }
    server.run(2);

    if (host.mail->closed || host.client->lobby != &lobby) std::abort();
    places_check(lobby.rooms.sandbox);
    for (const Room& game : lobby.rooms.games) places_check(game);
    for (const RawClient& client : clients) states_check(client);
    return 0;
}
