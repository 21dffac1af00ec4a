// What the transport's tests share: running a loop for a while, payloads and plain sockets.
#pragma once

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "transport/event_loop.hpp"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

/// Runs the loop until `done` holds. False if it does not in time.
inline bool run_until(EventLoop& loop, const std::function<bool()>& done,
                      std::chrono::microseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool reached = false;
    Timer check;
    check = Timer(loop, 500us, [&] {
        reached = done();
        if (!reached && std::chrono::steady_clock::now() < deadline) return;
        check = {};
        loop.stop();
    });
    loop.run();
    return reached;
}

inline void run_for(EventLoop& loop, std::chrono::microseconds time) {
    run_until(
        loop, [] { return false; }, time);
}

/// Bytes in which any piece out of place would show.
inline Bytes noise(std::size_t size) {
    std::minstd_rand random(size + 1);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random() >> 8);
    return bytes;
}

/// A socket on a free port of 127.0.0.1.
class PlainSocket {
public:
    /// `host` is the last byte of a loopback address, 127.0.0.`host`.
    explicit PlainSocket(int type, std::uint8_t host = 1)
        : fd(socket(AF_INET, type | SOCK_CLOEXEC, 0)) {
        sockaddr_in address = loopback(0, host);
        socklen_t size = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0) std::abort();
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    PlainSocket(const PlainSocket&) = delete;
    ~PlainSocket() { close(fd); }

    bool connect_to(std::uint16_t far_port) const {
        const sockaddr_in address = loopback(far_port);
        return connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }

    /// Neither of these waits.
    ssize_t write(const Bytes& bytes) const {
        return send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    Bytes read() const {
        Bytes bytes(2048);
        bytes.resize(std::max<ssize_t>(0, recv(fd, bytes.data(), bytes.size(), MSG_DONTWAIT)));
        return bytes;
    }

    const int fd;
    std::uint16_t port = 0;

private:
    static sockaddr_in loopback(std::uint16_t port, std::uint8_t host = 1) {
        return {.sin_family = AF_INET,
                .sin_port = htons(port),
                .sin_addr = {htonl((INADDR_LOOPBACK & ~0xffU) | host)}};
    }
};
