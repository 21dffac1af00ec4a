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
    ScriptedClient client;
    client.link.socket_up = true;
    lobby_join(client.net, client.profile, "ABCD", "");

    for (const std::string_view text : text_split(bytes_text({data, size}), '\n')) {
        round_trip_check(client.net.parser, text);
        client.link.events.emplace_back(SocketText{std::string(text)});
        client.step();
        for (const std::string& line : client.lines_take()) {
            if (text_sanitize(line, 2 * max_chat_length) != text_trim(line)) std::abort();
        }
    }
    return 0;
}
