// The server's half of the WebSocket opening handshake.
#pragma once

#include <string>
#include <string_view>

struct UpgradeReply {
    bool accepted = false;
    /// The whole HTTP response.
    std::string text;
};

/// Answers the head of an HTTP request, which is accepted if it asks for a WebSocket at `path`.
UpgradeReply upgrade_reply(std::string_view request_head, std::string_view path);
