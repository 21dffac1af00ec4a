// The inside of a `WebSocket`, which the listener fills for the connections that it accepts.
#pragma once

#include <libsoup/soup.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "transport/detail/glib.hpp"
#include "transport/detail/guarded_stream.hpp"
#include "transport/detail/loop_object.hpp"
#include "transport/detail/upgrade.hpp"
#include "transport/web_socket.hpp"

struct WebSocket::State : LoopObject {
    using LoopObject::LoopObject;

    /// The client's side: starts the opening handshake.
    void connect(const std::string& url, const std::string& trust_file,
                 const std::string& local_address);
    /// The server's side: takes over a stream whose handshake is done. `closing`, if any, counts
    /// the listener's sockets that are closing, at most `listener_max_closing`.
    void accept(std::shared_ptr<GuardedStream> stream, std::size_t max_message,
                std::shared_ptr<std::size_t> closing);

    void send(SoupWebsocketDataType type, const std::string& payload);
    std::size_t buffered_amount() const { return guard_ ? guard_->buffered_amount() : 0; }
    void player_set(bool player) {
        if (guard_) guard_->player_set(player);
    }

    WebSocketCallbacks callbacks;
    std::atomic<bool> open = false;
    std::atomic<bool> loopback = false;
    std::string far_address;  ///< written once, before `open` turns true

private:
    void connected(GSocketClient* dialler, GAsyncResult* result);
    void tls_start(Ref<GSocket> socket, Ref<GSocketConnection> dialled);
    void request_send(Ref<GSocket> socket, Ref<GIOStream> stream);
    void reply_read();
    /// Hands the stream to libsoup, once the opening handshake is done.
    void framing_start(SoupWebsocketConnectionType side, std::size_t max_message);
    void connection_adopt(SoupWebsocketConnection* connection, std::size_t max_message);
    void message_receive(SoupWebsocketDataType type, GBytes* payload);
    void fail(std::string reason);
    /// Like `close`, for use inside a signal of the connection.
    void close_soon();
    /// Tells the owner, and starts the closing handshake.
    void close() override;
    /// Drops the connection, whether or not the closing handshake is done.
    void finish();

    bool closed_ = false;
    std::size_t max_message_ = 0;
    std::shared_ptr<std::size_t> closing_;  ///< for an accepted socket
    bool counted_closing_ = false;
    Alarm deadline_;
    std::shared_ptr<GuardedStream> guard_;
    Ref<SoupWebsocketConnection> connection_;

    // The client's opening handshake.
    bool secure_ = false;
    /// The certificates that the client trusts.
    Ref<GTlsDatabase> trust_;
    /// Why the server's certificate was refused, if it was.
    GTlsCertificateFlags certificate_faults_{};
    Ref<GSocketConnectable> server_;
    /// Until the connection and its TLS handshake are done.
    Ref<GCancellable> connecting_;
    UpgradeRequest request_;
    Source reply_readable_;
    std::string reply_head_;
};
