// Connections to a server made by hand from a chosen loopback address, below the WebSocket: bare
// TCP ones that say nothing, and TLS ones that finish their handshake and hang up.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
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

/// A TCP connection from the IPv4 address `from` to `to`:`port`, open once the system has
/// completed it, whether or not the server has accepted it yet; empty if it could not be made.
/// Reads and writes on it give up after `timeout`.
inline Descriptor tcp_connect(const std::string& from, const std::string& to, std::uint16_t port,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    Descriptor socket_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket_fd) return {};
    const timeval limit{.tv_sec = static_cast<time_t>(timeout.count() / 1000),
                        .tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    setsockopt(socket_fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(socket_fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in local{.sin_family = AF_INET};
    sockaddr_in remote{.sin_family = AF_INET, .sin_port = htons(port)};
    if (inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
        inet_pton(AF_INET, to.c_str(), &remote.sin_addr) != 1) {
        return {};
    }
    if (bind(socket_fd.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        connect(socket_fd.get(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0) {
        return {};
    }
    return socket_fd;
}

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

    /// Connects from `from`, completes a handshake and hangs up at once. Whether the handshake
    /// completed, with a certificate that was trusted, within `timeout` for each step.
    bool handshake(const std::string& from, const std::string& to, std::uint16_t port,
                   std::chrono::milliseconds timeout) const {
        const Descriptor connection = tcp_connect(from, to, port, timeout);
        if (!connection) return false;
        const std::unique_ptr<SSL, decltype(&SSL_free)> tls(SSL_new(context_.get()), SSL_free);
        SSL_set_fd(tls.get(), connection.get());
        const bool secured = SSL_connect(tls.get()) == 1;
        ERR_clear_error();
        return secured;
    }

private:
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
    bool ready_ = false;
};
