// What data channels put into SCTP messages: the payload types of RFC 8831, and the two messages
// that open a channel (RFC 8832).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "transport/webrtc/sctp.hpp"

/// SCTP cannot carry an empty message, so one is sent as a single byte under a type of its own.
enum class Payload : std::uint32_t {
    control = 50,
    text = 51,
    binary = 53,
    empty_text = 56,
    empty_binary = 57,
};

/// The whole of the reply to a `ChannelRequest`.
inline constexpr std::uint8_t channel_acknowledgement = 2;

struct ChannelRequest {
    std::string label;
    Reliability reliability;
};

std::vector<std::uint8_t> channel_request_write(const ChannelRequest& request);
std::optional<ChannelRequest> channel_request_parse(std::span<const std::uint8_t> bytes);
