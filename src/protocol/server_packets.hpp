// The game packets that the server sends to a client.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/range.hpp"
#include "protocol/packet.hpp"
#include "sim/match/members.hpp"

struct ChatRelay {
    std::int32_t member = no_member;
    bool to_all = false;
    std::int32_t room = 0;  ///< where it was said
    std::string text;
};

struct TypingRelay {
    std::int32_t member = no_member;
    bool typing = false;
};

struct RenameRelay {
    std::int32_t member = no_member;
    std::string name;
};

struct PingRelay {
    std::int32_t member = no_member;
    std::uint16_t ping_ms = 0;
};

/// Moves the client into a room.
struct StatePacket {
    std::int32_t room = 0;
    std::int32_t tick = 0;
    Bytes image;  ///< `state_write` at the start of that tick, before its events
};

struct EventPacket {
    std::int32_t room = 0;
    std::int32_t sequence = 0;  ///< from 0 in each room, without gaps
    SetupEvent event;
};

/// What the server ran one tick with.
struct TickInputs {
    PerFighter<InputFrame> frames{};  ///< by fighter slot
    int frame_count = 0;
    int events_needed = 0;  ///< the room's events up to and including this tick's; a u16
};

/// The leads at which a client is in step. Below them it catches up, and above them it waits.
constexpr Range<int> lead_in_step = {1, 5};

struct ConfirmedInputsPacket {
    std::int32_t room = 0;
    std::int32_t lead = 0;   ///< how many ticks early this client's inputs arrive
    std::int32_t first = 0;  ///< the first of `ticks`
    std::vector<TickInputs> ticks;
};

struct HashPacket {
    std::int32_t room = 0;
    std::int32_t tick = 0;
    std::uint32_t hash = 0;  ///< `state_hash` at the start of that tick, before its events
};

struct RoomMember {
    std::int32_t player_id = no_member;
    int color_index = 0;  ///< a byte
};

struct RoomInfo {
    std::vector<RoomMember> room_members;
    GameMode game_mode = GameMode::deathmatch;
    std::int32_t room_id = 0;
};

struct RoomsPacket {
    std::vector<RoomInfo> rooms;  ///< the sandbox, then the games in progress
};

using ServerPacket = std::variant<ChatRelay, TypingRelay, RenameRelay, PingRelay, StatePacket,
                                  EventPacket, ConfirmedInputsPacket, HashPacket, RoomsPacket>;

Bytes server_packet_write(const ServerPacket& packet);

/// Nothing for bytes that are cut short or of another type, except that confirmed inputs keep their
/// lead and the whole ticks before the damage. Texts come sanitised, and may be empty.
std::optional<ServerPacket> server_packet_read(ByteView bytes);
