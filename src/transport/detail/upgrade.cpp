#include "transport/detail/upgrade.hpp"

#include <libsoup/soup.h>

#include <array>

#include "transport/detail/glib.hpp"

namespace {

// RFC 6455, section 1.3.
constexpr std::string_view key_suffix = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

std::string accept_value(const char* key) {
    const std::string text = key + std::string(key_suffix);
    const Owned<GChecksum, g_checksum_free> sha1(g_checksum_new(G_CHECKSUM_SHA1));
    g_checksum_update(sha1.get(), reinterpret_cast<const guchar*>(text.data()), std::ssize(text));
    std::array<guint8, 20> digest{};
    gsize size = digest.size();
    g_checksum_get_digest(sha1.get(), digest.data(), &size);
    return OwnedText(g_base64_encode(digest.data(), size)).get();
}

UpgradeReply refusal(std::string_view status) {
    return {.text = "HTTP/1.1 " + std::string(status) +
                    "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"};
}

}  // namespace

UpgradeReply upgrade_reply(std::string_view request_head, std::string_view path) {
    const Owned<SoupMessageHeaders, soup_message_headers_unref> headers(
        soup_message_headers_new(SOUP_MESSAGE_HEADERS_REQUEST));
    if (!request_head.starts_with("GET /")) return refusal("400 Bad Request");
    char* raw_target = nullptr;
    const guint status =
        soup_headers_parse_request(request_head.data(), static_cast<int>(request_head.size()),
                                   headers.get(), nullptr, &raw_target, nullptr);
    const OwnedText owned_target(raw_target);
    if (status != SOUP_STATUS_OK) return refusal("400 Bad Request");

    const std::string_view target = raw_target;
    if (target.substr(0, target.find('?')) != path) return refusal("404 Not Found");

    const char* key = soup_message_headers_get_one(headers.get(), "Sec-WebSocket-Key");
    if (!key || !soup_message_headers_header_contains(headers.get(), "Upgrade", "websocket") ||
        !soup_message_headers_header_contains(headers.get(), "Connection", "upgrade") ||
        !soup_message_headers_header_equals(headers.get(), "Sec-WebSocket-Version", "13")) {
        return refusal("400 Bad Request");
    }
    return {.accepted = true,
            .text =
                "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                accept_value(key) + "\r\n\r\n"};
}
