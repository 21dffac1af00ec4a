/*
 * Turns the server's packets into bytes and back. Writing visits the variant and picks the `write`
 * overload for its record, which puts out a type byte and then the fields; reading takes the type
 * byte, and fields_read picks the matching reader. The layout exists only as the order of these
 * calls, so both sides must change together. Most fields are read without a check of their own,
 * and server_packet_read asks the reader once at the end whether the bytes sufficed.
 */
#include "protocol/server_packets.hpp"

namespace {

void write(ByteWriter& out, const ChatRelay& packet) {
    out.write(PacketType::chat);
    out.write(packet.member);
    out.write(Flag(packet.to_all));
    out.write(packet.room);
    packet_write_text(out, packet.text);
}

void write(ByteWriter& out, const TypingRelay& packet) {
    out.write(PacketType::typing);
    out.write(packet.member);
    out.write(Flag(packet.typing));
}

void write(ByteWriter& out, const RenameRelay& packet) {
    out.write(PacketType::rename);
    out.write(packet.member);
    packet_write_text(out, packet.name);
}

void write(ByteWriter& out, const PingRelay& packet) {
    out.write(PacketType::ping);
    out.write(packet.member);
    out.write(packet.ping_ms);
}

void write(ByteWriter& out, const StatePacket& packet) {
    out.write(PacketType::state);
    out.write(packet.room);
    out.write(packet.tick);
    // No length goes before the image: the reader takes all that is left, so no field can follow
    // it.
    out.write_bytes(packet.image);
}

void write(ByteWriter& out, const EventPacket& packet) {
    out.write(PacketType::event);
    out.write(packet.room);
    out.write(packet.sequence);
    out.write(packet.event);
}

void write(ByteWriter& out, const ConfirmedInputsPacket& packet) {
    out.write(PacketType::confirmed_inputs);
    // Room and lead stand first because the reader insists on these two, while it tolerates damage
    // in what follows.
    out.write(packet.room);
    out.write(packet.lead);
    out.write(packet.first);
    out.write(static_cast<std::uint16_t>(packet.ticks.size()));
    for (const TickInputs& tick : packet.ticks) {
        out.write(static_cast<std::uint16_t>(tick.events_needed));
        out.write(static_cast<std::uint8_t>(tick.frame_count));
        // Slots from `frame_count` on are not sent, and keep their initial value in the reader's
        // TickInputs.
        for (int slot = 0; slot < tick.frame_count; ++slot) out.write(tick.frames[slot]);
    }
}

void write(ByteWriter& out, const HashPacket& packet) {
    out.write(PacketType::hash);
    out.write(packet.room);
    out.write(packet.tick);
    out.write(packet.hash);
}

void write(ByteWriter& out, const RoomsPacket& packet) {
    out.write(PacketType::rooms);
    out.write(static_cast<std::uint8_t>(packet.rooms.size()));
    for (const RoomInfo& room : packet.rooms) {
        out.write(room.room_id);
        out.write(static_cast<std::uint8_t>(room.game_mode));
        out.write(static_cast<std::uint8_t>(room.room_members.size()));
        for (const RoomMember& member : room.room_members) {
            out.write(member.player_id);
            out.write(static_cast<std::uint8_t>(member.color_index));
        }
    }
}

std::optional<TickInputs> tick_inputs_read(ByteReader& in) {
    TickInputs tick;
    tick.events_needed = in.read<std::uint16_t>();
    tick.frame_count = in.read<std::uint8_t>();
    // The byte can say up to 255, so it is checked before it bounds the indices into `frames`.
    if (tick.frame_count > max_fighters) return std::nullopt;
    for (int slot = 0; slot < tick.frame_count; ++slot) in.read(tick.frames[slot]);
    // A tick that is cut short is dropped whole, so that no half-read frames are passed on as the
    // server's.
    if (!in.ok()) return std::nullopt;
    return tick;
}

ConfirmedInputsPacket confirmed_inputs_read(ByteReader& in) {
    ConfirmedInputsPacket packet{.room = in.read<std::int32_t>(), .lead = in.read<std::int32_t>()};

    // A reader of its own, so that damage from here on does not fail the whole packet.
    ByteReader rest(in.read_rest());
    rest.read(packet.first);
    // With a count of 3 and bytes that end inside the third tick, the loop keeps two ticks and
    // stops. Only `rest` has failed by then; `in` is still ok, so server_packet_read returns the
    // packet.
    for (int left = rest.read<std::uint16_t>(); left > 0; --left) {
        const std::optional<TickInputs> tick = tick_inputs_read(rest);
        if (!tick) break;
        packet.ticks.push_back(*tick);
    }
    return packet;
}

StatePacket state_packet_read(ByteReader& in) {
    StatePacket packet{.room = in.read<std::int32_t>(), .tick = in.read<std::int32_t>()};
    const ByteView image = in.read_rest();
    // Copied, because the view reaches only into the bytes being read, which the packet may
    // outlive.
    packet.image.assign(image.begin(), image.end());
    return packet;
}

RoomsPacket rooms_read(ByteReader& in) {
    RoomsPacket packet;
    // Both counts are single bytes, so false ones make at most 255 rooms of 255 members before
    // server_packet_read refuses the packet.
    packet.rooms.resize(in.read<std::uint8_t>());
    for (RoomInfo& room : packet.rooms) {
        in.read(room.room_id);
        room.game_mode = static_cast<GameMode>(in.read<std::uint8_t>());
        room.room_members.resize(in.read<std::uint8_t>());
        for (RoomMember& member : room.room_members) {
            in.read(member.player_id);
            member.color_index = in.read<std::uint8_t>();
        }
    }
    return packet;
}

// The initialisers in braces run from left to right, which is the order of the bytes.
std::optional<ServerPacket> fields_read(PacketType type, ByteReader& in) {
    switch (type) {
        case PacketType::chat:
            return ChatRelay{.member = in.read<std::int32_t>(),
                             .to_all = in.read<std::uint8_t>() == 1,
                             .room = in.read<std::int32_t>(),
                             .text = packet_read_text(in, max_chat_length)};
        case PacketType::typing:
            return TypingRelay{.member = in.read<std::int32_t>(), .typing = in.read<Flag>()};
        case PacketType::rename:
            return RenameRelay{.member = in.read<std::int32_t>(),
                               .name = packet_read_text(in, max_name_length)};
        case PacketType::ping:
            return PingRelay{.member = in.read<std::int32_t>(),
                             .ping_ms = in.read<std::uint16_t>()};
        case PacketType::state: return state_packet_read(in);
        case PacketType::event:
            return EventPacket{.room = in.read<std::int32_t>(),
                               .sequence = in.read<std::int32_t>(),
                               .event = in.read<SetupEvent>()};
        case PacketType::confirmed_inputs: return confirmed_inputs_read(in);
        case PacketType::hash:
            return HashPacket{.room = in.read<std::int32_t>(),
                              .tick = in.read<std::int32_t>(),
                              .hash = in.read<std::uint32_t>()};
        case PacketType::rooms: return rooms_read(in);
        // Types without a record in ServerPacket, such as `hello` and `inputs`, end here.
        default: return std::nullopt;
    }
}

}  // namespace

Bytes server_packet_write(const ServerPacket& packet) {
    ByteWriter out;
    std::visit([&](const auto& fields) { write(out, fields); }, packet);
    return out.take();
}

std::optional<ServerPacket> server_packet_read(ByteView bytes) {
    ByteReader in(bytes);
    // Arguments are evaluated before the call, so fields_read finds `in` just past the type byte.
    std::optional<ServerPacket> packet = fields_read(in.read<PacketType>(), in);
    // fields_read can return a record even when the bytes ran out, so its result must not be used
    // before this check.
    if (!in.ok()) return std::nullopt;
    return packet;
}
