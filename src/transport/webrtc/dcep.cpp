#include "transport/webrtc/dcep.hpp"

namespace {

constexpr std::uint8_t request_type = 3;
constexpr std::uint16_t normal_priority = 256;
// In the channel type, whose other bits count as `GiveUp` does.
constexpr std::uint8_t unordered_flag = 0x80;
constexpr std::size_t header_size = 12;

template <typename Number>
void big_endian_put(std::vector<std::uint8_t>& bytes, Number number) {
    for (int shift = 8 * (sizeof number - 1); shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(number >> shift));
    }
}

template <typename Number>
Number big_endian_take(std::span<const std::uint8_t>& bytes) {
    Number number = 0;
    for (const std::uint8_t byte : bytes.first(sizeof number)) number = number << 8 | byte;
    bytes = bytes.subspan(sizeof number);
    return number;
}

}  // namespace

std::vector<std::uint8_t> channel_request_write(const ChannelRequest& request) {
    const Reliability& reliability = request.reliability;
    std::vector<std::uint8_t> bytes = {request_type};
    bytes.push_back(static_cast<std::uint8_t>(reliability.give_up) |
                    (reliability.ordered ? 0 : unordered_flag));
    big_endian_put(bytes, normal_priority);
    big_endian_put(bytes, reliability.limit);
    big_endian_put(bytes, static_cast<std::uint16_t>(request.label.size()));
    big_endian_put(bytes, std::uint16_t{0});  // the size of a subprotocol's name
    bytes.insert(bytes.end(), request.label.begin(), request.label.end());
    return bytes;
}

std::optional<ChannelRequest> channel_request_parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < header_size) return std::nullopt;
    const auto type = big_endian_take<std::uint8_t>(bytes);
    const auto channel_type = big_endian_take<std::uint8_t>(bytes);
    big_endian_take<std::uint16_t>(bytes);  // the priority
    const auto limit = big_endian_take<std::uint32_t>(bytes);
    const std::size_t label_size = big_endian_take<std::uint16_t>(bytes);
    const std::size_t subprotocol_size = big_endian_take<std::uint16_t>(bytes);

    const auto give_up = static_cast<GiveUp>(channel_type & ~unordered_flag);
    if (type != request_type || give_up > GiveUp::after_milliseconds ||
        bytes.size() < label_size + subprotocol_size) {
        return std::nullopt;
    }
    return ChannelRequest{
        .label = std::string(bytes.begin(), bytes.begin() + label_size),
        .reliability = {
            .ordered = !(channel_type & unordered_flag), .give_up = give_up, .limit = limit}};
}
