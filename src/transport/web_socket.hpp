// WebSocket connections and the listener that accepts them. See event_loop.hpp for the threading
// rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "transport/event_loop.hpp"

/// The largest message, in bytes. A larger one is not sent, and receiving one ends the connection.
inline constexpr std::size_t web_socket_max_message = std::size_t{4} << 20;

struct WebSocketCallbacks {
    /// Not called for an accepted socket, which is open from the start.
    std::function<void()> on_open;
    std::function<void(std::string text)> on_text;
    std::function<void(std::vector<std::uint8_t> bytes)> on_binary;
    /// The socket could not be opened, and why, for a person to read. `on_closed` follows.
    std::function<void(std::string reason)> on_error;
    /// The last callback: opening failed, the far end closed or the connection broke.
    std::function<void()> on_closed;
};

/// One connection. When it is destroyed, what was sent before still goes out.
class WebSocket {
public:
    struct State;

    WebSocket() = default;
    explicit WebSocket(std::shared_ptr<State> state);

    /// Starts to open a "ws" or "wss" URL. Every failure, a malformed URL too, comes as `on_error`,
    /// in words short enough for a line of the game's menu. "wss" checks the host name, and the
    /// certificate against the PEM file `trust_file` alone if one is named, and otherwise against
    /// the authorities where OpenSSL's programs look: the file SSL_CERT_FILE and the folders
    /// SSL_CERT_DIR name where they are set, and the system's where not. A numeric
    /// `local_address` is the one that the connection leaves from; otherwise the system chooses.
    WebSocket(EventLoop& loop, std::string_view url, WebSocketCallbacks callbacks,
              const std::string& trust_file = {}, const std::string& local_address = {});

    /// For an accepted socket. Call it once, inside `on_accept`, or early messages are lost.
    void callbacks_set(WebSocketCallbacks callbacks);

    /// Whether the handle holds a socket, be it opening, open or closed.
    explicit operator bool() const { return static_cast<bool>(state_); }
    bool is_open() const;
    /// Whether the far end is at a loopback address. False until the socket has opened.
    bool is_loopback() const;
    /// The far end's numeric address, an IPv4 one in its own form even where the listener sees it
    /// mapped into IPv6. Empty until the socket has opened.
    std::string remote_address() const;

    /// False if the socket is not open or the message is too large. Text that is not UTF-8 has its
    /// bad bytes replaced, as the protocol allows no other.
    bool send_text(std::string_view text);
    bool send_binary(std::span<const std::uint8_t> bytes);

    /// Bytes that wait because the far end does not read; beyond 16 MiB the connection is dropped.
    std::size_t buffered_amount() const;

    /// For an accepted TLS socket: whether it is a player's, whose traffic the owner limits itself.
    /// Until it is, what it costs to read is paid from its address group's share of the loop, and
    /// it waits for its turn among those of other groups.
    void player_set(bool player);

private:
    Handle<State> state_;
};

/// The connections whose handshakes are under way that a listener holds at once, each on a socket
/// of its own.
inline constexpr std::size_t listener_max_handshakes = 256;
/// As many as the open files may let it hold. More would cost the loop more in its wake-ups over
/// their sockets than any caller is charged: 2,048 held from a flood of silent connections took
/// twice the loop's time of 512.
inline constexpr std::size_t listener_most_handshakes = 512;

/// The sockets that a TLS listener handed out that may be closing at once, whichever end began the
/// close, each given up to half a second for its last messages and the closing handshake, on a
/// socket of its own. Beyond them, a socket that closes is cut at once, after what it was last
/// sent. A plain listener's are not counted: each has its half second.
inline constexpr std::size_t listener_max_closing = 64;

struct ListenerConfig {
    /// A numeric IPv4 or IPv6 address, without brackets.
    std::string address = "127.0.0.1";
    /// 0 takes a free port.
    std::uint16_t port = 0;
    /// Requests for any other path get a 404.
    std::string path = "/";
    /// PEM files. With both the listener speaks "wss", with neither "ws".
    std::string certificate_file;
    std::string key_file;
    /// A client that sends a larger message is dropped.
    std::size_t max_incoming_message = web_socket_max_message;
    /// Called on the loop's thread when a caller goes before it is a WebSocket, with its address
    /// group (address_group.hpp) and why, in words for the host: a failed TLS handshake, a
    /// deadline missed, or TLS dialled to a listener without it.
    std::function<void(const std::string& group, const std::string& reason)> on_handshake_failure;
};

/// What reading a listener's certificate files came to.
struct CertificateLoad {
    /// Empty when they are served. Otherwise why not, naming the file at fault; a listener that
    /// has read them before goes on serving what it had.
    std::string error;
    /// What clients may refuse, or what costs the loop dearly: each a line, "Warning: ...".
    std::vector<std::string> warnings;
};

/// Accepts connections. The sockets that it has handed out do not depend on it.
class WebSocketListener {
public:
    WebSocketListener() = default;
    /// Listens at once, or else `error` says why not.
    WebSocketListener(EventLoop& loop, const ListenerConfig& config,
                      std::function<void(WebSocket socket)> on_accept);

    /// Empty when listening. Otherwise for a person to read: "Can't listen on ...: ...".
    const std::string& error() const { return error_; }
    /// About the certificate, when listening: see `CertificateLoad`.
    const std::vector<std::string>& warnings() const { return warnings_; }
    /// Reads the certificate and key files again, as a renewal leaves them. Callers from now on
    /// get the new certificate, and the connections made before keep theirs.
    CertificateLoad certificate_reload();
    /// The port that was taken.
    std::uint16_t port() const { return port_; }
    /// What a client opens, such as "ws://127.0.0.1:8443/path".
    const std::string& url() const { return url_; }
    /// Lets it hold more handshakes under way, as far as `listener_most_handshakes`.
    void handshakes_allow(std::size_t count);

private:
    struct State;
    Handle<State> state_;
    std::string error_;
    std::vector<std::string> warnings_;
    std::uint16_t port_ = 0;
    std::string url_;
};
