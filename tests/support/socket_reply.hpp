// One lobby request on a raw WebSocket of its own, from a chosen address, and the server's answer.
#pragma once

#include <chrono>
#include <future>
#include <string>
#include <utility>

#include "protocol/lobby_messages.hpp"
#include "transport/web_socket.hpp"

struct SocketReply {
    std::string text;  ///< empty if none came within 10 s
    /// From the moment the socket began to open, its connection and handshake included.
    std::chrono::steady_clock::duration time{};
};

/// Opens `socket` to `url` from `address`, sends `request` once it is open, and waits for the
/// first text. The socket stays open; what else comes on it is ignored until the caller sets other
/// callbacks. A "wss" server's certificate must be in `trust_file`, if one is named.
inline SocketReply socket_reply(EventLoop& loop, const std::string& url, const std::string& address,
                                const LobbyRequest& request, WebSocket& socket,
                                const std::string& trust_file = {}) {
    using namespace std::chrono_literals;
    // Shared with the callbacks, which may outlive this call.
    struct Waiting {
        std::promise<std::string> text;
        bool answered = false;
        std::chrono::steady_clock::time_point start;
        std::chrono::steady_clock::time_point end;
    };
    const auto waiting = std::make_shared<Waiting>();
    std::future<std::string> future = waiting->text.get_future();
    loop.call([&] {
        WebSocketCallbacks callbacks;
        callbacks.on_open = [&socket, text = lobby_request_write(request)] {
            socket.send_text(text);
        };
        callbacks.on_text = [waiting](const std::string& text) {
            if (std::exchange(waiting->answered, true)) return;
            waiting->end = std::chrono::steady_clock::now();
            waiting->text.set_value(text);
        };
        waiting->start = std::chrono::steady_clock::now();
        socket = WebSocket(loop, url, std::move(callbacks), trust_file, address);
    });
    if (future.wait_for(10s) != std::future_status::ready) return {};
    return {.text = future.get(), .time = waiting->end - waiting->start};
}

/// Whether the text is a lobby reply of that type; `check` may look further into it.
template <typename Reply, typename Check>
bool reply_is(const std::string& text, Check check) {
    LobbyParser parser;
    const std::optional<LobbyReply> reply = parser.reply_read(text);
    const Reply* wanted = reply ? std::get_if<Reply>(&*reply) : nullptr;
    return wanted && check(*wanted);
}

template <typename Reply>
bool reply_is(const std::string& text) {
    return reply_is<Reply>(text, [](const Reply&) { return true; });
}

inline bool error_is(const std::string& text, std::string_view message) {
    return reply_is<ErrorReply>(text,
                                [&](const ErrorReply& error) { return error.message == message; });
}
