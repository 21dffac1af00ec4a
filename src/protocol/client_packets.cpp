/*
 * Turns each kind of client packet into bytes and back. Writing picks the `write` overload for the
 * variant's current type, which puts the packet type first and the fields after it; reading takes
 * the type and lets `fields_read` take the fields. Nothing on the wire names a field, so both
 * sides must keep the same fields, order and widths. Running out of bytes is checked once, at the
 * end of `client_packet_read`.
 */
#include "protocol/client_packets.hpp"

#include "base/range.hpp"

namespace {

constexpr Range<int> frame_count_range = {1, max_unconfirmed_ticks};
constexpr Range<int> tick_range = {0, max_tick};
// Ticks count from 0, so -1 says that no tick is confirmed yet.
constexpr Range<int> ack_range = {-1, max_tick};

void write(ByteWriter& out, const HelloPacket& packet) {
    out.write(PacketType::hello);
    out.write(packet.setup);
}

void write(ByteWriter& out, const InputsPacket& packet) {
    out.write(PacketType::inputs);
    out.write(packet.room);
    out.write(packet.ack);
    out.write(packet.first);
    // The width must match the count read in `inputs_read`. The sender has to keep the number of
    // frames within `frame_count_range`; an empty list is written, but refused on reading.
    out.write(static_cast<std::uint16_t>(packet.frames.size()));
    for (const InputFrame& frame : packet.frames) out.write(frame);
}

void write(ByteWriter& out, const QueuePacket& packet) {
    out.write(PacketType::queue);
    out.write(Flag(packet.queue));
    out.write(packet.rules);
}

void write(ByteWriter& out, const ChatPacket& packet) {
    out.write(PacketType::chat);
    out.write(Flag(packet.to_all));
    packet_write_text(out, packet.text);
}

void write(ByteWriter& out, const TypingPacket& packet) {
    out.write(PacketType::typing);
    out.write(Flag(packet.typing));
}

void write(ByteWriter& out, const RenamePacket& packet) {
    out.write(PacketType::rename);
    packet_write_text(out, packet.name);
}

void write(ByteWriter& out, const PingPacket& packet) {
    out.write(PacketType::ping);
    out.write(packet.ping_ms);
}

void write(ByteWriter& out, const RoomJoinPacket& packet) {
    out.write(PacketType::room_join);
    out.write(packet.room);
}

void write(ByteWriter& out, const ResyncRequestPacket& packet) {
    out.write(PacketType::resync_request);
    out.write(packet.room);
}

std::optional<ClientPacket> inputs_read(ByteReader& in) {
    InputsPacket packet{.room = in.read<std::int32_t>(),
                        .ack = in.read<std::int32_t>(),
                        .first = in.read<std::int32_t>()};
    const auto count = in.read<std::uint16_t>();
    // Checked before the count sizes the vector, so a packet of a few bytes cannot ask for memory
    // for more than `max_unconfirmed_ticks` frames.
    if (!frame_count_range.contains(count)) return std::nullopt;
    if (!tick_range.contains(packet.first) || !ack_range.contains(packet.ack)) return std::nullopt;
    packet.frames.resize(count);
    // The loop does not stop when the bytes run out; `client_packet_read` then discards the whole
    // packet.
    for (InputFrame& frame : packet.frames) in.read(frame);
    return packet;
}

// The initialisers in braces run from left to right, which is the order of the bytes.
std::optional<ClientPacket> fields_read(PacketType type, ByteReader& in) {
    switch (type) {
        case PacketType::hello: return HelloPacket{.setup = in.read<FighterSetup>()};
        case PacketType::inputs: return inputs_read(in);
        case PacketType::queue:
            return QueuePacket{.queue = in.read<Flag>(), .rules = in.read<Rules>()};
        case PacketType::chat:
            return ChatPacket{.to_all = in.read<Flag>(),
                              .text = packet_read_text(in, max_chat_length)};
        case PacketType::typing: return TypingPacket{.typing = in.read<Flag>()};
        case PacketType::rename: return RenamePacket{.name = packet_read_text(in, max_name_length)};
        case PacketType::ping: return PingPacket{.ping_ms = in.read<std::uint16_t>()};
        case PacketType::room_join: return RoomJoinPacket{.room = in.read<std::int32_t>()};
        case PacketType::resync_request:
            return ResyncRequestPacket{.room = in.read<std::int32_t>()};
        default: return std::nullopt;
    }
}

}  // namespace

Bytes client_packet_write(const ClientPacket& packet) {
    ByteWriter out;
    // A type added to the variant without a `write` overload does not compile. A missing case in
    // `fields_read` does: it falls to the default, and the packet is refused at run time.
    std::visit([&](const auto& fields) { write(out, fields); }, packet);
    return out.take();
}

std::optional<ClientPacket> client_packet_read(ByteView bytes) {
    ByteReader in(bytes);
    std::optional<ClientPacket> packet = fields_read(in.read<PacketType>(), in);
    // Covers every read above, the type included. Without it, a packet cut short would be returned
    // with fields that were never received.
    if (!in.ok()) return std::nullopt;
    return packet;
}
