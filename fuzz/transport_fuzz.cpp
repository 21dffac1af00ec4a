// Everything that the transport itself parses from a stranger: descriptions, candidates, channel
// requests and the opening of a WebSocket. Whatever it accepts, it must be able to write and read.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "transport/detail/upgrade.hpp"
#include "transport/webrtc/dcep.hpp"
#include "transport/webrtc/sdp.hpp"

namespace {

template <typename Input>
void round_trip_check(Input input, auto parse, auto write) {
    const auto parsed = parse(input);
    if (!parsed) return;
    const auto written = write(*parsed);
    const auto again = parse(written);
    if (!again || write(*again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    round_trip_check(text, description_parse, description_write);
    round_trip_check(text, candidate_parse, candidate_write);
    round_trip_check(std::span(data, size), channel_request_parse, channel_request_write);
    upgrade_reply(text, "/ws");
    upgrade_reply_fault(text, {});
    return 0;
}
