// A real peer connection that has made its offer takes whatever signal payloads the server sends,
// one to a line. It is confined to loopback, so no candidate makes it send anything elsewhere.

#include <cstdint>
#include <string>

#include "base/bytes.hpp"
#include "base/text.hpp"
#include "protocol/lobby_messages.hpp"
#include "protocol/packet.hpp"
#include "transport/peer_connection.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LobbyParser parser;
    LoopThread thread;
    PeerConnection peer(thread.loop(), {.loopback_only = true}, {});
    const DataChannel channel = peer.channel_create(game_channel_label, Delivery::reliable, {});

    for (const std::string_view payload : text_split(bytes_text({data, size}), '\n')) {
        const auto reply =
            parser.reply_read(R"({"type":"signal","payload":)" + std::string(payload) + "}");
        const auto* signal = reply ? std::get_if<SignalMessage>(&*reply) : nullptr;
        if (!signal) continue;
        if (const auto* description = std::get_if<SessionDescription>(&signal->payload)) {
            peer.remote_description_set(description->sdp, description->kind);
        } else {
            peer.remote_candidate_add(std::get<IceCandidate>(signal->payload).candidate);
        }
    }
    return 0;
}
