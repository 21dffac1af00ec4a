// Stands between libsoup and a stranger's connection. On its own libsoup reads for as long as bytes
// keep coming, joins fragments without limit and queues output unseen, so the far end could stall
// the loop or fill the memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "transport/detail/glib.hpp"
#include "transport/detail/reading_turns.hpp"
#include "transport/detail/stream_end.hpp"
#include "transport/detail/tls_admission.hpp"

class GuardedStream : public std::enable_shared_from_this<GuardedStream> {
public:
    /// `end` reads and writes `socket`, directly or through TLS. With `turns`, the connection reads
    /// only in its turn there, and pays for what it costs from `account`, until it is a player's.
    GuardedStream(Ref<GSocket> socket, std::unique_ptr<StreamEnd> end, std::size_t max_message,
                  std::shared_ptr<ReadingTurns> turns = {}, BudgetAccount account = {});
    GuardedStream(const GuardedStream&) = delete;
    GuardedStream& operator=(const GuardedStream&) = delete;
    ~GuardedStream();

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

    /// From now on the connection reads only in its turns there, as if it had been made with them.
    /// Until then its owner reads it in turns of its own, and pays for that: the listener does so
    /// for a caller's request, in the handshake's turns.
    void turns_join(std::shared_ptr<ReadingTurns> turns) { turns_ = std::move(turns); }
    /// A player's connection reads whenever it has bytes, and is charged nothing: its own traffic
    /// meets no limit but the server's.
    void player_set(bool player);
    const BudgetAccount& account() const { return account_; }
    /// Reads what may be read in one turn, and keeps it for `read`. For `ReadingTurns`.
    void turn_take();

    /// Sends what it can and keeps the rest. False once the connection is broken or too far behind.
    bool write(std::string_view bytes);
    std::size_t buffered_amount() const { return sending_.size() - sent_ + waiting_.size(); }

    GSocket* socket() const { return socket_.get(); }

    /// Cuts the connection at once.
    void close();

private:
    /// Whether reads wait for turns.
    bool takes_turns() const { return turns_ && !player_; }
    gssize taken_give(void* buffer, std::size_t size, GError** error);
    /// The reader's source is ready.
    void reader_wake();
    void flush();
    void flush_writes();

    Ref<GSocket> socket_;
    std::unique_ptr<StreamEnd> end_;

    std::size_t max_unfinished_;
    std::size_t unfinished_ = 0;
    std::size_t burst_ = 0;
    // Until a read finds nothing, TLS may hold decrypted bytes that the socket no longer announces.
    bool maybe_unread_ = false;

    std::shared_ptr<ReadingTurns> turns_;
    BudgetAccount account_;
    bool player_ = false;
    bool waiting_turn_ = false;
    /// Read in the last turn, from `taken_at_` on not given to the reader yet.
    std::string taken_;
    std::size_t taken_at_ = 0;
    /// How the last turn ended, when it met the end or a failure.
    bool taken_end_ = false;
    GError* taken_failure_ = nullptr;
    /// Since the reader was given the first bytes of a turn: the loop's CPU time.
    std::optional<std::chrono::microseconds> reader_since_;
    /// What the reader waits on while the stream waits for its turn.
    Owned<GSource, g_source_unref> turn_source_;

    // TLS wants a blocked write repeated exactly, so new bytes gather in a second buffer.
    std::string sending_;
    std::size_t sent_ = 0;
    std::string waiting_;
    Source writable_;
    bool broken_ = false;
};
