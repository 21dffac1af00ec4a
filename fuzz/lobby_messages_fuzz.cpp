// A client takes whatever texts the lobby server sends, one to a line. What the parser accepts, as
// a reply or as a request, must also survive being written and read again.

#include <cstdint>
#include <cstdlib>

#include "online/lobby.hpp"
#include "support/scripted_link.hpp"

namespace {

void round_trip_check(LobbyParser& parser, std::string_view text) {
    if (const auto reply = parser.reply_read(text)) {
        const std::string written = lobby_reply_write(*reply);
        if (lobby_reply_write(parser.reply_read(written).value()) != written) std::abort();
    }
    if (const auto request = parser.request_read(text)) {
        const std::string written = lobby_request_write(*request);
        if (lobby_request_write(parser.request_read(written).value()) != written) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Net net;
    net.link = std::make_unique<ScriptedLink>();
    lobby_join(net, Profile{}, "ABCD", "");

    for (const std::string_view text : text_split(bytes_text({data, size}), '\n')) {
        round_trip_check(net.parser, text);
        lobby_message_dispatch(net, text);
    }

    // Whatever the names and reasons were, the chat gets short lines of printable text.
    for (const LobbyLogLine& line : net.log_lines) {
        if (text_sanitize(line.text, max_chat_length) != text_trim(line.text)) std::abort();
    }
    return 0;
}
