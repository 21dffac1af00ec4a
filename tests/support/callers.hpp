// Connections to a server made by hand from a chosen loopback address, below the WebSocket: bare
// TCP ones that say nothing, and TLS ones that finish their handshake and hang up.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

/// A file descriptor, closed with its handle.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

/// The socket address of an IPv4 or IPv6 address and a port; its family is AF_UNSPEC if the text
/// is neither.
inline sockaddr_storage socket_address(const std::string& text, std::uint16_t port) {
    sockaddr_storage storage{};
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, text.c_str(), &ipv4->sin_addr) == 1) {
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(port);
    } else if (inet_pton(AF_INET6, text.c_str(), &ipv6->sin6_addr) == 1) {
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(port);
    }
    return storage;
}

/// A TCP connection from the address `from` to `to`:`port`, both IPv4 or both IPv6, open once the
/// system has completed it, whether or not the server has accepted it yet; empty if it could not
/// be made. Reads and writes on it give up after `timeout`.
inline Descriptor tcp_connect(const std::string& from, const std::string& to, std::uint16_t port,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const sockaddr_storage local = socket_address(from, 0);
    const sockaddr_storage remote = socket_address(to, port);
    if (local.ss_family == AF_UNSPEC || local.ss_family != remote.ss_family) return {};
    const socklen_t size = local.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    Descriptor socket_fd(socket(local.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket_fd) return {};
    const timeval limit{.tv_sec = static_cast<time_t>(timeout.count() / 1000),
                        .tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    setsockopt(socket_fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(socket_fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    // As a client does: what it says after a handshake goes at once.
    const int no_delay = 1;
    setsockopt(socket_fd.get(), IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
    if (bind(socket_fd.get(), reinterpret_cast<const sockaddr*>(&local), size) != 0 ||
        connect(socket_fd.get(), reinterpret_cast<const sockaddr*>(&remote), size) != 0) {
        return {};
    }
    return socket_fd;
}

using Tls = std::unique_ptr<SSL, decltype(&SSL_free)>;

/// Full TLS handshakes, each on a connection of its own, that check the server's certificate
/// against one file. Safe to use from several threads at once.
class TlsDialler {
public:
    explicit TlsDialler(const std::string& trust_file)
        : context_(SSL_CTX_new(TLS_client_method()), SSL_CTX_free) {
        SSL_CTX_set_verify(context_.get(), SSL_VERIFY_PEER, nullptr);
        ready_ = SSL_CTX_load_verify_locations(context_.get(), trust_file.c_str(), nullptr) == 1;
        ERR_clear_error();
    }

    /// False if the trust file could not be read.
    bool ready() const { return ready_; }

    /// TLS on `connection`, once a handshake with a certificate that was trusted is done; empty
    /// if it failed.
    Tls secure(const Descriptor& connection) const {
        Tls tls(SSL_new(context_.get()), SSL_free);
        SSL_set_fd(tls.get(), connection.get());
        const bool secured = SSL_connect(tls.get()) == 1;
        ERR_clear_error();
        if (!secured) tls.reset();
        return tls;
    }

    /// Connects from `from`, completes a handshake and hangs up at once. Whether the handshake
    /// completed, with a certificate that was trusted, within `timeout` for each step.
    bool handshake(const std::string& from, const std::string& to, std::uint16_t port,
                   std::chrono::milliseconds timeout) const {
        const Descriptor connection = tcp_connect(from, to, port, timeout);
        return connection && secure(connection);
    }

private:
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
    bool ready_ = false;
};

/// A connection that a test drives by hand, plain or over TLS, so that it can say and do what a
/// client would not.
class HandLink {
public:
    explicit HandLink(Descriptor connection, Tls tls = {nullptr, SSL_free})
        : connection_(std::move(connection)), tls_(std::move(tls)) {}

    bool send(std::string_view bytes) const {
        if (tls_) return SSL_write(tls_.get(), bytes.data(), static_cast<int>(bytes.size())) > 0;
        return ::send(connection_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }

    /// What comes up to the first empty line, which ends an HTTP head; less if the link ends.
    std::string head_receive() const {
        std::string head;
        while (!head.ends_with("\r\n\r\n")) {
            char byte = 0;
            const long count =
                tls_ ? SSL_read(tls_.get(), &byte, 1) : ::recv(connection_.get(), &byte, 1, 0);
            if (count != 1) break;
            head += byte;
        }
        ERR_clear_error();
        return head;
    }

    /// Asks for a WebSocket at `path`. Whether the server agreed.
    bool upgrade(const std::string& path) const {
        return send("GET " + path +
                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                    "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                    "Sec-WebSocket-Version: 13\r\n\r\n") &&
               head_receive().starts_with("HTTP/1.1 101");
    }

    /// Sends a text message, framed as a client does.
    bool text_send(std::string_view text) const;

    /// The payload of the next frame from the server, which sends its frames whole and unmasked;
    /// empty if the link ends first.
    std::string frame_receive() const {
        std::string head(2, '\0');
        if (!exactly_receive(head)) return {};
        std::size_t size = static_cast<std::uint8_t>(head[1]) & length_mask;
        if (size == two_byte_length) {
            std::string length(2, '\0');
            if (!exactly_receive(length)) return {};
            size = static_cast<std::uint8_t>(length[0]) << 8 | static_cast<std::uint8_t>(length[1]);
        }
        std::string payload(size, '\0');
        return exactly_receive(payload) ? payload : std::string();
    }

    /// Ends the connection with a reset rather than a farewell.
    void reset() {
        const linger abort{.l_onoff = 1, .l_linger = 0};
        setsockopt(connection_.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        tls_.reset();
        connection_ = Descriptor();
    }

    /// Stops sending and leaves the connection half open, as a far end that has gone quiet.
    void half_close() const { shutdown(connection_.get(), SHUT_WR); }

    /// Sends bytes past TLS, straight on the connection.
    bool raw_send(std::string_view bytes) const {
        return ::send(connection_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }

    /// Sends `count` TLS 1.3 key updates, records that carry nothing for the reader. Whether all
    /// went.
    bool key_updates_send(int count) const {
        for (int i = 0; i < count; ++i) {
            if (SSL_key_update(tls_.get(), SSL_KEY_UPDATE_NOT_REQUESTED) != 1 ||
                SSL_do_handshake(tls_.get()) != 1) {
                ERR_clear_error();
                return false;
            }
        }
        return true;
    }

    static constexpr std::uint8_t length_mask = 0x7f;
    /// A length byte that says that two bytes of length follow.
    static constexpr std::size_t two_byte_length = 126;

private:
    /// Fills `bytes`.
    bool exactly_receive(std::string& bytes) const {
        for (std::size_t done = 0; done < bytes.size();) {
            const long count =
                tls_ ? SSL_read(tls_.get(), bytes.data() + done,
                                static_cast<int>(bytes.size() - done))
                     : ::recv(connection_.get(), bytes.data() + done, bytes.size() - done, 0);
            if (count <= 0) {
                ERR_clear_error();
                return false;
            }
            done += static_cast<std::size_t>(count);
        }
        return true;
    }

    Descriptor connection_;
    Tls tls_;
};

/// A WebSocket frame from a client, which masks what it sends; with a mask of zeros, so that the
/// payload reads as it is.
inline std::string client_frame(std::uint8_t first_byte, std::string_view payload,
                                bool masked = true) {
    constexpr std::uint8_t mask_bit = 0x80;
    const std::uint8_t mask = masked ? mask_bit : 0;
    std::string frame(1, static_cast<char>(first_byte));
    if (payload.size() < HandLink::two_byte_length) {
        frame += static_cast<char>(mask | payload.size());
    } else {
        frame += static_cast<char>(mask | HandLink::two_byte_length);
        frame += static_cast<char>(payload.size() >> 8);
        frame += static_cast<char>(payload.size() & 0xff);
    }
    if (masked) frame.append(4, '\0');
    return frame.append(payload);
}

inline bool HandLink::text_send(std::string_view text) const {
    constexpr std::uint8_t final_text_frame = 0x81;
    return send(client_frame(final_text_frame, text));
}
