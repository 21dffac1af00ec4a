/*
 * Fixes the binary layout of the packets between client and server, byte by byte. Sample packets
 * are written, compared with bytes spelled out by hand, read back and written again, and then
 * every shorter prefix is offered to the reader. Further tests damage a packet, put fields out of
 * range or send overlong text, to show what the reader drops, what it keeps and what arrives
 * altered.
 */
#include <gtest/gtest.h>

#include "protocol/client_packets.hpp"
#include "protocol/server_packets.hpp"

namespace {

constexpr InputFrame frame = {
    .aim_x = 1.0f, .aim_y = -2.0f, .buttons = 0x0201, .command = 0x3000, .weapon_slot = 2};
// The same frame as five little-endian fields of four bytes: 1.0f is 0x3F800000 and so 0, 0, 0x80,
// 0x3F, and the buttons 0x0201 become 1, 2, 0, 0.
const Bytes frame_bytes = {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 1, 2, 0, 0, 0, 0x30, 0, 0, 2, 0, 0, 0};

// Takes the head by value, so the caller's bytes stay as they were.
Bytes operator+(Bytes head, ByteView tail) {
    for (const std::uint8_t byte : tail) head.push_back(byte);
    return head;
}

TEST(Packets, ClientPacketsHaveTheirLayoutAndAreDroppedWhenCutShort) {
    const FighterSetup setup{.color = 4};
    const Rules rules{.best_of = 7};
    const std::vector<std::pair<ClientPacket, Bytes>> cases = {
        {HelloPacket{setup}, Bytes{1} + bytes_of(setup)},
        {InputsPacket{.room = 5, .ack = 99, .first = 100, .frames = {frame}},
         Bytes{2, 5, 0, 0, 0, 99, 0, 0, 0, 100, 0, 0, 0, 1, 0} + frame_bytes},
        {QueuePacket{true, rules}, Bytes{3, 1} + bytes_of(rules)},
        {ChatPacket{true, "hi"}, {4, 1, 2, 0, 'h', 'i'}},
        {TypingPacket{true}, {5, 1}},
        {RenamePacket{"Al"}, {6, 2, 0, 'A', 'l'}},
        {PingPacket{258}, {11, 2, 1}},
        {RoomJoinPacket{7}, {13, 7, 0, 0, 0}},
        {ResyncRequestPacket{8}, {14, 8, 0, 0, 0}},
    };
    for (const auto& [packet, bytes] : cases) {
        EXPECT_EQ(client_packet_write(packet), bytes);
        // Comparing bytes again, and not packets, shows that reading lost nothing that the writer
        // puts out.
        EXPECT_EQ(client_packet_write(client_packet_read(bytes).value()), bytes);
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            EXPECT_FALSE(client_packet_read(ByteView(bytes).first(size)));
        }
    }
}

TEST(Packets, ServerPacketsHaveTheirLayoutAndAreDroppedWhenCutShort) {
    const SetupEvent event{.tick = 9, .kind = SetupEventKind::leave, .member = 3};
    const RoomInfo room{.room_members = {{3, 22}}, .game_mode = GameMode::race, .room_id = 6};
    struct Case {
        ServerPacket packet;
        Bytes bytes;
        // The shortest prefix that still reads as a packet. For most rows it is the full size, so
        // any cut is refused. The state packet has 11 bytes but reads from 9 on, its tag and two
        // four-byte numbers, because the state is simply whatever bytes follow. Confirmed inputs
        // also read from 9 on, with the ticks that are missing left out.
        std::size_t least;
    };
    const std::vector<Case> cases = {
        {ChatRelay{3, true, 5, "hi"}, {4, 3, 0, 0, 0, 1, 5, 0, 0, 0, 2, 0, 'h', 'i'}, 14},
        {TypingRelay{3, true}, {5, 3, 0, 0, 0, 1}, 6},
        {RenameRelay{3, "Al"}, {6, 3, 0, 0, 0, 2, 0, 'A', 'l'}, 9},
        {StatePacket{5, 9, {1, 2}}, {7, 5, 0, 0, 0, 9, 0, 0, 0, 1, 2}, 9},
        {EventPacket{5, 2, event}, Bytes{8, 5, 0, 0, 0, 2, 0, 0, 0} + bytes_of(event), 453},
        {ConfirmedInputsPacket{
             5, 3, 9, {{.frames = {frame}, .frame_count = 1, .events_needed = 4}}},
         Bytes{9, 5, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0, 1, 0, 4, 0, 1} + frame_bytes, 9},
        {HashPacket{5, 9, 0x04030201}, {10, 5, 0, 0, 0, 9, 0, 0, 0, 1, 2, 3, 4}, 13},
        {PingRelay{3, 258}, {11, 3, 0, 0, 0, 2, 1}, 7},
        {RoomsPacket{{room}}, {12, 1, 6, 0, 0, 0, 1, 1, 3, 0, 0, 0, 22}, 13},
    };
    for (const auto& [packet, bytes, least] : cases) {
        EXPECT_EQ(server_packet_write(packet), bytes);
        EXPECT_EQ(server_packet_write(server_packet_read(bytes).value()), bytes);
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            EXPECT_EQ(server_packet_read(ByteView(bytes).first(size)).has_value(), size >= least);
        }
    }
}

TEST(Packets, DamagedConfirmedInputsKeepTheLeadAndTheWholeTicks) {
    const TickInputs tick{.frame_count = 2};
    const Bytes whole =
        server_packet_write(ConfirmedInputsPacket{.lead = 4, .ticks = {tick, tick}});
    Bytes cut = whole;
    cut.pop_back();
    // The extra zeros give the reader bytes to go on with, so that the tick is refused for its
    // count and not merely for running out of data. Parentheses matter here: Bytes{400} would ask
    // for a single element.
    Bytes crowded = whole + Bytes(400);
    // The last tick ends in its two frames, and the byte just before them is its frame count. One
    // more than max_fighters makes that tick invalid, while the first tick stays whole and is
    // kept.
    crowded[whole.size() - 2 * sizeof(InputFrame) - 1] = max_fighters + 1;

    for (const Bytes& bytes : {cut, crowded}) {
        const auto packet = std::get<ConfirmedInputsPacket>(server_packet_read(bytes).value());
        EXPECT_EQ(packet.lead, 4);
        EXPECT_EQ(packet.ticks.size(), 1U);
    }
}

TEST(Packets, InputsOutOfRangeAreRefused) {
    // The first two packets have too few and too many frames, none and one above the limit. The
    // others carry one valid frame, so that only the named field can be the reason for the
    // refusal. The writer does not check these ranges; the reader does.
    for (const InputsPacket& packet : {
             InputsPacket{},
             InputsPacket{.frames = std::vector<InputFrame>(max_unconfirmed_ticks + 1)},
             InputsPacket{.first = -1, .frames = {frame}},
             InputsPacket{.first = max_tick + 1, .frames = {frame}},
             InputsPacket{.ack = -2, .frames = {frame}},
         }) {
        EXPECT_FALSE(client_packet_read(client_packet_write(packet)));
    }
}

TEST(Packets, TextsArriveSanitised) {
    // The line break must go before the text is cut to its limit. Cut first, it would use up one
    // place and leave 99 letters in the chat text and 23 in the name.
    const std::string raw = "\n" + std::string(200, 'a');
    const auto chat = server_packet_read(server_packet_write(ChatRelay{.text = raw}));
    EXPECT_EQ(std::get<ChatRelay>(chat.value()).text, std::string(100, 'a'));
    const auto rename = client_packet_read(client_packet_write(RenamePacket{raw}));
    EXPECT_EQ(std::get<RenamePacket>(rename.value()).name, std::string(24, 'a'));
}

}  // namespace
