// The texts of the WebSocket opening handshake.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "transport/detail/glib.hpp"

/// The head of a request or a reply ends in an empty line.
inline constexpr std::string_view head_end = "\r\n\r\n";
inline constexpr std::size_t max_head_size = 8 << 10;  // bytes

struct UpgradeRequest {
    /// The whole HTTP request.
    std::string text;
    /// What the reply must be derived from.
    std::string key;
};

struct UpgradeReply {
    bool accepted = false;
    /// The whole HTTP response.
    std::string text;
};

/// Answers the head of an HTTP request, which is accepted if it asks for a WebSocket at `path`.
UpgradeReply upgrade_reply(std::string_view request_head, std::string_view path);

using OwnedUri = Owned<GUri, g_uri_unref>;

/// Null unless it is a "ws" or "wss" URL with a host. A missing port becomes the usual one.
OwnedUri url_parse(const std::string& url);
bool url_is_secure(GUri* url);

/// Asks for a WebSocket without extensions: compression would only delay game packets.
UpgradeRequest upgrade_request(GUri* url);

/// Why the head of a reply does not open the WebSocket, for a person to read. Empty if it does.
/// A redirect is a refusal, since it could lead from "wss" to plain text.
std::string upgrade_reply_fault(std::string_view reply_head, const UpgradeRequest& request);
