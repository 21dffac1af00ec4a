// What the binary game packets of both directions share. docs/protocol.md gives their layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

/// A packet's first byte.
enum class PacketType : std::uint8_t {
    hello = 1,
    inputs,
    queue,
    chat,
    typing,
    rename,
    state,
    event,
    confirmed_inputs,
    hash,
    ping,
    rooms,
    room_join,
    resync_request,
};

/// The data channels, which the client creates.
constexpr std::string_view game_channel_label = "game";      // reliable and ordered
constexpr std::string_view inputs_channel_label = "inputs";  // neither

/// A text on a channel: the server answers "ping:" and a number with "pong:" and the same number.
constexpr std::string_view peer_ping_prefix = "ping:";
constexpr std::string_view peer_pong_prefix = "pong:";

/// The room that a lobby's members share between games.
constexpr int sandbox_room = 0;

/// A client runs at most this many ticks past the last confirmed one, and sends them all each step.
constexpr int max_unconfirmed_ticks = 30;

/// No room's clock gets beyond this (207 days), which keeps sums of ticks far from overflowing.
constexpr int max_tick = 1 << 30;

constexpr int max_chat_length = 100;

/// A u16 length, then the text.
void packet_write_text(ByteWriter& writer, std::string_view text);

/// The text, sanitised to `limit` characters.
std::string packet_read_text(ByteReader& reader, std::size_t limit);
