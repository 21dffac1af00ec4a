// The game packets that a client sends to the server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/packet.hpp"
#include "sim/match/members.hpp"

/// Once in each lobby: asks for a fighter in its sandbox.
struct HelloPacket {
    FighterSetup setup;
};

/// Every frame that the server has not confirmed yet, so a lost packet costs nothing.
struct InputsPacket {
    std::int32_t room = 0;
    std::int32_t ack = 0;            ///< the last tick that the client holds as confirmed
    std::int32_t first = 0;          ///< the tick of the first frame
    std::vector<InputFrame> frames;  ///< 1 to `max_unconfirmed_ticks`
};

/// Opens the member's ready pad with these rules, or closes it.
struct QueuePacket {
    bool queue = false;
    Rules rules;
};

struct ChatPacket {
    bool to_all = false;  ///< to every room of the lobby
    std::string text;
};

struct TypingPacket {
    bool typing = false;
};

struct RenamePacket {
    std::string name;
};

/// The client's own round trip, for the others to see.
struct PingPacket {
    std::uint16_t ping_ms = 0;
};

/// Asks to watch a game, or to go back to the sandbox.
struct RoomJoinPacket {
    std::int32_t room = 0;
};

/// Asks for a fresh state.
struct ResyncRequestPacket {
    std::int32_t room = 0;
};

using ClientPacket = std::variant<HelloPacket, InputsPacket, QueuePacket, ChatPacket, TypingPacket,
                                  RenamePacket, PingPacket, RoomJoinPacket, ResyncRequestPacket>;

Bytes client_packet_write(const ClientPacket& packet);

/// Nothing for bytes that are cut short or of another type, and for inputs whose count or ticks are
/// out of range. Texts come sanitised, and may be empty. Setups, rules and frames are as sent.
std::optional<ClientPacket> client_packet_read(ByteView bytes);
