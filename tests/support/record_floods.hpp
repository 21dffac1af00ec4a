// Connections that flood a server with what a client may send, in records that carry next to
// nothing or in full ones, each on a connection that opens again whenever the server has dropped
// it, from threads of their own.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "protocol/lobby_messages.hpp"
#include "support/callers.hpp"
#include "support/server_process.hpp"

/// How a flooding connection sends its stream of messages.
enum class Flood {
    byte_records,  ///< one byte in each TLS record, or in each send over "ws"
    key_updates,   ///< TLS 1.3 key updates that ask the server for one back, and no data
    full_records,  ///< as much as a record holds
    empty_frames,  ///< WebSocket pings without a payload, a frame in each send or record
};

/// Each address holds as many connections as the server lets it.
constexpr int connections_per_address = 24;
/// Each flooding thread drives this many connections.
constexpr int connections_per_thread = 12;
inline const std::string flood_server_address = "127.0.0.1";
/// For each step of a flooder's handshake.
constexpr std::chrono::seconds flood_step_timeout{2};
/// A flooder whose every connection is blocked waits this long before it tries again.
constexpr std::chrono::milliseconds blocked_pause{5};
/// The flooders' threads give way to the players beside them, so that what the players see is the
/// server's doing rather than the flooders'. (In the tests they run in a process of their own too,
/// which shares no lock with the players.)
constexpr int flooder_niceness = 10;

/// Text messages that a client may send, one after another without end: pings.
inline std::string message_stream() {
    constexpr std::uint8_t final_text_frame = 0x81;
    std::string stream;
    while (stream.size() < 16'000) {
        stream += client_frame(final_text_frame, lobby_request_write(PingRequest{}));
    }
    return stream;
}

/// A ping without a payload, masked as a client's frames are.
inline const std::string empty_ping = client_frame(0x89, "");

/// One flooding connection, which opens again whenever the server has dropped it.
class FloodLink {
public:
    FloodLink(std::string from, const TransportServer& server, const TlsDialler& dialler)
        : from_(std::move(from)), server_(server), dialler_(dialler) {}

    /// Sends what it can without waiting. False if it could send nothing.
    bool send(Flood flood, const std::string& stream) {
        if (!open_ && !open()) return false;
        drain();
        if (!open_) return false;
        if (flood == Flood::key_updates) return key_update_send();
        if (flood == Flood::empty_frames) return bytes_send(flood, empty_ping);
        return bytes_send(flood, stream);
    }

    int opens = 0;
    int drops = 0;

private:
    bool open() {
        tls_.reset();
        connection_ = tcp_connect(from_, flood_server_address, server_.port(), flood_step_timeout);
        if (!connection_) return false;
        if (!server_.trust_file().empty()) {
            tls_ = dialler_.secure(connection_);
            if (!tls_) return false;
        }
        if (!upgrade()) return false;
        fcntl(connection_.get(), F_SETFL, fcntl(connection_.get(), F_GETFL) | O_NONBLOCK);
        open_ = true;
        at_ = 0;
        key_update_due_ = false;
        ++opens;
        return true;
    }

    /// Asks for the WebSocket, still waiting for each step.
    bool upgrade() {
        const std::string request = "GET " + server_.path() +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                    "Connection: Upgrade\r\nSec-WebSocket-Key: "
                                    "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        const int fd = connection_.get();
        const bool sent =
            tls_ ? SSL_write(tls_.get(), request.data(), static_cast<int>(request.size())) > 0
                 : ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                       static_cast<ssize_t>(request.size());
        std::string head;
        while (sent && !head.ends_with("\r\n\r\n")) {
            char byte = 0;
            const long count = tls_ ? SSL_read(tls_.get(), &byte, 1) : ::recv(fd, &byte, 1, 0);
            if (count != 1) break;
            head += byte;
        }
        ERR_clear_error();
        return head.starts_with("HTTP/1.1 101");
    }

    /// Reads and drops whatever the server sends, past TLS, so that its writes never wait.
    void drain() {
        std::array<char, 1 << 16> buffer{};
        for (;;) {
            const ssize_t count = recv(connection_.get(), buffer.data(), buffer.size(), 0);
            if (count > 0) continue;
            if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) broken();
            return;
        }
    }

    bool bytes_send(Flood flood, const std::string& stream) {
        if (at_ >= stream.size()) at_ = 0;
        const std::size_t size = flood == Flood::byte_records ? 1 : stream.size() - at_;
        long sent = 0;
        if (tls_) {
            sent = SSL_write(tls_.get(), stream.data() + at_, static_cast<int>(size));
            if (sent <= 0 &&
                SSL_get_error(tls_.get(), static_cast<int>(sent)) != SSL_ERROR_WANT_WRITE) {
                broken();
            }
        } else {
            sent = ::send(connection_.get(), stream.data() + at_, size, MSG_NOSIGNAL);
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) broken();
        }
        ERR_clear_error();
        if (sent <= 0) return false;
        at_ = (at_ + static_cast<std::size_t>(sent)) % stream.size();
        return true;
    }

    bool key_update_send() {
        if (!key_update_due_ && SSL_key_update(tls_.get(), SSL_KEY_UPDATE_REQUESTED) != 1) {
            broken();
            return false;
        }
        const int result = SSL_do_handshake(tls_.get());
        key_update_due_ = result != 1;
        if (result != 1 && SSL_get_error(tls_.get(), result) != SSL_ERROR_WANT_WRITE) broken();
        ERR_clear_error();
        return result == 1;
    }

    void broken() {
        if (open_) ++drops;
        open_ = false;
        ERR_clear_error();
    }

    const std::string from_;
    const TransportServer& server_;
    const TlsDialler& dialler_;
    Descriptor connection_;
    Tls tls_{nullptr, SSL_free};
    bool open_ = false;
    std::size_t at_ = 0;
    bool key_update_due_ = false;
};

/// Connections of `addresses` addresses that flood until `stop`, on threads of their own.
class Flooders {
public:
    /// `each` from each of `addresses` addresses, from 127.0.0.`first` on.
    Flooders(const TransportServer& server, Flood flood, int addresses, int first = 10,
             int each = connections_per_address)
        : dialler_(server.trust_file()), stream_(message_stream()) {
        for (int address = 0; address < addresses; ++address) {
            for (int i = 0; i < each; ++i) {
                links_.emplace_back("127.0.0." + std::to_string(first + address), server, dialler_);
            }
        }
        for (std::size_t first = 0; first < links_.size(); first += connections_per_thread) {
            threads_.emplace_back([this, first, flood] { drive(first, flood); });
        }
    }
    ~Flooders() { stop(); }

    void stop() {
        stopping_ = true;
        threads_.clear();
    }

    int opens() const {
        int count = 0;
        for (const FloodLink& link : links_) count += link.opens;
        return count;
    }
    int drops() const {
        int count = 0;
        for (const FloodLink& link : links_) count += link.drops;
        return count;
    }

private:
    void drive(std::size_t first, Flood flood) {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), flooder_niceness);
        const std::size_t end = std::min(links_.size(), first + connections_per_thread);
        while (!stopping_) {
            bool any_sent = false;
            for (std::size_t i = first; i < end && !stopping_; ++i) {
                any_sent = links_[i].send(flood, stream_) || any_sent;
            }
            if (!any_sent) std::this_thread::sleep_for(blocked_pause);
        }
    }

    const TlsDialler dialler_;
    const std::string stream_;
    std::vector<FloodLink> links_;
    std::atomic<bool> stopping_ = false;
    std::vector<std::jthread> threads_;
};
