/*
 * Writes and checks, as text alone, the HTTP/1.1 exchange that opens a WebSocket; sending and
 * receiving are left to the caller. On the server's side a request head goes in and comes out as
 * either a 101 answer or a refusal. On the client's side a URL is parsed first, since building the
 * request relies on the host and scheme checked there, and the request's key is kept to judge the
 * reply by. Both sides derive the accept value with the same function, so they agree on it.
 */
#include "transport/detail/upgrade.hpp"

#include <libsoup/soup.h>

#include <array>

namespace {

using Headers = Owned<SoupMessageHeaders, soup_message_headers_unref>;

// RFC 6455, section 1.3.
constexpr std::string_view key_suffix = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

constexpr int ws_port = 80;
constexpr int wss_port = 443;

constexpr std::size_t sha1_size = 20;  // bytes

// Hashes the key's base64 text as it stands, without decoding it. The 20 raw bytes of the digest,
// not their hex form, become 28 characters of base64.
std::string accept_value(const char* key) {
    const std::string text = key + std::string(key_suffix);
    const Owned<GChecksum, g_checksum_free> sha1(g_checksum_new(G_CHECKSUM_SHA1));
    g_checksum_update(sha1.get(), reinterpret_cast<const guchar*>(text.data()), std::ssize(text));
    std::array<guint8, sha1_size> digest{};
    // Goes in as the room in `digest` and comes back as the bytes written.
    gsize size = digest.size();
    g_checksum_get_digest(sha1.get(), digest.data(), &size);
    return OwnedText(g_base64_encode(digest.data(), size)).get();
}

// Four words of 32 bits make the 16 bytes that the protocol asks for, 24 characters in base64.
std::string key_make() {
    std::array<guint32, 4> nonce{};
    for (guint32& word : nonce) word = g_random_int();
    const auto* bytes = reinterpret_cast<const guchar*>(nonce.data());
    return OwnedText(g_base64_encode(bytes, sizeof nonce)).get();
}

std::string host_header(GUri* url) {
    const OwnedText ascii(g_hostname_to_ascii(g_uri_get_host(url)));
    // The port is named only where the scheme doesn't imply it: wss on 443 gives `host`, ws on 443
    // gives `host:443`.
    const bool usual_port = g_uri_get_port(url) == (url_is_secure(url) ? wss_port : ws_port);
    // Joining escapes what could break out of the header, and puts brackets round an IPv6 address.
    const OwnedText joined(g_uri_join(G_URI_FLAGS_NONE, nullptr, nullptr, ascii ? ascii.get() : "",
                                      usual_port ? -1 : g_uri_get_port(url), "", nullptr, nullptr));
    // With no scheme the joined text starts with two slashes: `//host:8080` becomes `host:8080`.
    return std::string(std::string_view(joined.get()).substr(std::string_view("//").size()));
}

// Looks for a token in a comma-separated list, whatever its case, so `Connection: keep-alive,
// Upgrade` passes.
bool names_upgrade(SoupMessageHeaders* headers) {
    return soup_message_headers_header_contains(headers, "Upgrade", "websocket") &&
           soup_message_headers_header_contains(headers, "Connection", "upgrade");
}

UpgradeReply refusal(std::string_view status) {
    return {.text = "HTTP/1.1 " + std::string(status) +
                    "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"};
}

}  // namespace

UpgradeReply upgrade_reply(std::string_view request_head, std::string_view path) {
    const Headers headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_REQUEST));
    if (!request_head.starts_with("GET /")) return refusal("400 Bad Request");
    char* raw_target = nullptr;
    const guint status =
        soup_headers_parse_request(request_head.data(), static_cast<int>(request_head.size()),
                                   headers.get(), nullptr, &raw_target, nullptr);
    const OwnedText owned_target(raw_target);
    if (status != SOUP_STATUS_OK) return refusal("400 Bad Request");

    const std::string_view target = raw_target;
    // The query is left out of the comparison: `/a?b=1` matches the path `/a`. Nothing is
    // percent-decoded first.
    if (target.substr(0, target.find('?')) != path) return refusal("404 Not Found");

    const char* key = soup_message_headers_get_one(headers.get(), "Sec-WebSocket-Key");
    if (!key || !names_upgrade(headers.get()) ||
        !soup_message_headers_header_equals(headers.get(), "Sec-WebSocket-Version", "13")) {
        return refusal("400 Bad Request");
    }
    return {.accepted = true,
            .text =
                "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                accept_value(key) + "\r\n\r\n"};
}

OwnedUri url_parse(const std::string& url) {
    OwnedUri uri(g_uri_parse(url.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr));
    if (!uri) return nullptr;
    const std::string_view scheme = g_uri_get_scheme(uri.get());
    const char* host = g_uri_get_host(uri.get());
    if ((scheme != "ws" && scheme != "wss") || !host || !*host) return nullptr;
    return uri;
}

bool url_is_secure(GUri* url) {
    return std::string_view(g_uri_get_scheme(url)) == "wss";
}

UpgradeRequest upgrade_request(GUri* url) {
    // Path and query stay percent-encoded, so `%20` can't become a space that splits the request
    // line. A fragment is not sent.
    std::string target = *g_uri_get_path(url) ? g_uri_get_path(url) : "/";
    if (const char* query = g_uri_get_query(url)) target.append("?").append(query);
    const std::string key = key_make();
    return {.text = "GET " + target + " HTTP/1.1\r\nHost: " + host_header(url) +
                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " +
                    key + "\r\n\r\n",
            .key = key};
}

// Empty when the connection is open. The head must end with its blank line, so bytes that follow
// it have to be cut off beforehand.
std::string upgrade_reply_fault(std::string_view reply_head, const UpgradeRequest& request) {
    const Headers headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
    guint status = 0;
    if (!reply_head.starts_with("HTTP/") || !reply_head.ends_with(head_end) ||
        !soup_headers_parse_response(reply_head.data(), static_cast<int>(reply_head.size()),
                                     headers.get(), nullptr, &status, nullptr)) {
        return "The answer is not HTTP";
    }
    if (status != SOUP_STATUS_SWITCHING_PROTOCOLS) {
        // The phrase is libsoup's own for the number, not the server's wording.
        return "HTTP " + std::to_string(status) + " " + soup_status_get_phrase(status);
    }
    const char* accept = soup_message_headers_get_one(headers.get(), "Sec-WebSocket-Accept");
    // The null test must precede the comparison, which reads `accept` as a string. A match shows
    // that the answer was made for this request's key.
    if (!names_upgrade(headers.get()) || !accept || accept != accept_value(request.key.c_str())) {
        return "The answer does not open a WebSocket";
    }
    return {};
}
