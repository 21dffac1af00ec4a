// Stands between libsoup and a stranger's connection. On its own libsoup reads for as long as bytes
// keep coming, joins fragments without limit and queues output unseen, so the far end could stall
// the loop or fill the memory.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "transport/detail/glib.hpp"
#include "transport/detail/stream_end.hpp"

class GuardedStream : public std::enable_shared_from_this<GuardedStream> {
public:
    /// `end` reads and writes `socket`, directly or through TLS.
    GuardedStream(Ref<GSocket> socket, std::unique_ptr<StreamEnd> end, std::size_t max_message);

    /// The stream to give to libsoup.
    Ref<GIOStream> wrap();

    /// Like a pollable stream's read. It pauses after a burst, and fails if too much has come
    /// since `message_completed`.
    gssize read(void* buffer, std::size_t size, GError** error);
    /// A new source without a callback, ready when `read` is worth calling.
    GSource* read_source();
    /// Calls back whenever `read` is worth calling.
    Source read_watch(std::function<void()> on_ready) {
        return source_when_ready(read_source(), std::move(on_ready));
    }
    void message_completed() { unfinished_ = 0; }

    /// Sends what it can and keeps the rest. False once the connection is broken or too far behind.
    bool write(std::string_view bytes);
    std::size_t buffered_amount() const { return sending_.size() - sent_ + waiting_.size(); }

    GSocket* socket() const { return socket_.get(); }

    /// Cuts the connection at once.
    void close();

private:
    void flush();

    Ref<GSocket> socket_;
    std::unique_ptr<StreamEnd> end_;

    std::size_t max_unfinished_;
    std::size_t unfinished_ = 0;
    std::size_t burst_ = 0;
    // Until a read finds nothing, TLS may hold decrypted bytes that the socket no longer announces.
    bool maybe_unread_ = false;

    // TLS wants a blocked write repeated exactly, so new bytes gather in a second buffer.
    std::string sending_;
    std::size_t sent_ = 0;
    std::string waiting_;
    Source writable_;
    bool broken_ = false;
};
