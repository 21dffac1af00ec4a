// A client in a lobby's sandbox takes whatever packets the server sends, plays on and leaves.
// The input is a row of packets, each after its u16 length.

#include <SDL3/SDL_log.h>

#include <cstdint>
#include <cstdlib>

#include "online/lobby.hpp"
#include "support/scripted_link.hpp"

namespace {

constexpr int max_packets = 24;

void invariants_check(const Rollback& rollback) {
    const int unconfirmed = rollback.current_tick - rollback.confirmed_tick;
    if (unconfirmed < 0 || unconfirmed > max_unconfirmed_ticks) std::abort();
    if (rollback.rewind_tick != no_tick) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<MemberEntry> members = {{0, "Al"}, {1, "Bo"}};
    static const Bytes image = state_write(lobby_world(members));
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);

    ScriptedClient client;
    client.enter(1, members);
    client.receive(StatePacket{.image = image});

    ByteReader input({data, size});
    for (int i = 0; i < max_packets && input.remaining() > 0 && input.ok(); ++i) {
        const std::size_t length = input.read<std::uint16_t>();
        const ByteView view = input.read_bytes(std::min(length, input.remaining()));
        Bytes packet(view.begin(), view.end());

        // A state packet that is all header gets a good image; state_fuzz tries the bad ones.
        const auto read = server_packet_read(packet);
        const auto* state = read ? std::get_if<StatePacket>(&*read) : nullptr;
        if (state && state->image.empty()) packet.insert(packet.end(), image.begin(), image.end());

        client.link.events.emplace_back(ChannelPacket{packet});
        client.link.now_ms += 500;
        client.step();
        invariants_check(client.session.rollback);
    }

    lobby_leave(client.net);
    client.step();
    world_tick(client.world);
    return 0;
}
