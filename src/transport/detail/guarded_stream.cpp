#include "transport/detail/guarded_stream.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Bytes read from one connection before the others get their turn.
constexpr std::size_t max_burst = 4 << 10;
// Reads of the end in one turn of a stranger's. Each takes one record that carries data at most,
// so a flood of tiny records gets a few bytes in each turn.
constexpr int max_reads_per_turn = 16;
// Bytes allowed around a message, for frame headers and pings.
constexpr std::size_t framing_allowance = 64 << 10;
constexpr std::size_t max_buffered = 16 << 20;

// What a reader waits on while its stream waits for its turn: a source that is ready only once the
// turn has been taken and sets its ready time.
constexpr guint turn_never_ms = G_MAXUINT;

// The two GObject classes below only hand their calls to the `GuardedStream`.

struct GuardedInput {
    GInputStream parent;
    GuardedStream* guard;
};
using GuardedInputClass = GInputStreamClass;

struct GuardedOutput {
    GOutputStream parent;
    GuardedStream* guard;
};
using GuardedOutputClass = GOutputStreamClass;

template <typename Half, typename Stream>
GuardedStream& guard_of(Stream* stream) {
    return *reinterpret_cast<Half*>(stream)->guard;
}

GSource* pollable_source(void* stream, GSource* child, GCancellable* cancellable) {
    GSource* source = g_pollable_source_new_full(stream, child, cancellable);
    g_source_unref(child);
    return source;
}

void input_interface_init(GPollableInputStreamInterface* interface) {
    interface->is_readable = [](GPollableInputStream*) -> gboolean { return true; };
    interface->create_source = [](GPollableInputStream* stream, GCancellable* cancellable) {
        return pollable_source(stream, guard_of<GuardedInput>(stream).read_source(), cancellable);
    };
}

void output_interface_init(GPollableOutputStreamInterface* interface) {
    interface->is_writable = [](GPollableOutputStream*) -> gboolean { return true; };
    interface->create_source = [](GPollableOutputStream* stream, GCancellable* cancellable) {
        return pollable_source(stream, g_timeout_source_new(0), cancellable);
    };
}

G_DEFINE_TYPE_WITH_CODE(GuardedInput, guarded_input, G_TYPE_INPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_POLLABLE_INPUT_STREAM, input_interface_init))
G_DEFINE_TYPE_WITH_CODE(GuardedOutput, guarded_output, G_TYPE_OUTPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_POLLABLE_OUTPUT_STREAM, output_interface_init))

void guarded_input_init(GuardedInput*) {}
void guarded_output_init(GuardedOutput*) {}

void guarded_input_class_init(GuardedInputClass* type) {
    type->read_fn = [](GInputStream* stream, void* buffer, gsize size, GCancellable*,
                       GError** error) {
        return guard_of<GuardedInput>(stream).read(buffer, size, error);
    };
}

void guarded_output_class_init(GuardedOutputClass* type) {
    type->write_fn = [](GOutputStream* stream, const void* bytes, gsize size, GCancellable*,
                        GError** error) {
        const bool taken =
            guard_of<GuardedOutput>(stream).write({static_cast<const char*>(bytes), size});
        return taken ? static_cast<gssize>(size)
                     : error_give(error, G_IO_ERROR_BROKEN_PIPE, "The far end does not read");
    };
}

template <typename Half>
Ref<Half> half_make(GType type, const std::shared_ptr<GuardedStream>& guard) {
    using Share = std::shared_ptr<GuardedStream>;
    Ref<Half> half(static_cast<Half*>(g_object_new(type, nullptr)));
    half->guard = guard.get();
    g_object_set_data_full(G_OBJECT(half.get()), "guard", new Share(guard),
                           [](void* share) { delete static_cast<Share*>(share); });
    return half;
}

}  // namespace

GuardedStream::GuardedStream(Ref<GSocket> socket, std::unique_ptr<StreamEnd> end,
                             std::size_t max_message, std::shared_ptr<ReadingTurns> turns,
                             BudgetAccount account)
    : socket_(std::move(socket)),
      end_(std::move(end)),
      max_unfinished_(max_message + framing_allowance),
      turns_(std::move(turns)),
      account_(std::move(account)) {}

GuardedStream::~GuardedStream() {
    if (waiting_turn_) turns_->leave(*this);
    g_clear_error(&taken_failure_);
}

Ref<GIOStream> GuardedStream::wrap() {
    const auto input = half_make<GuardedInput>(guarded_input_get_type(), shared_from_this());
    const auto output = half_make<GuardedOutput>(guarded_output_get_type(), shared_from_this());
    return Ref<GIOStream>(g_simple_io_stream_new(&input->parent, &output->parent));
}

gssize GuardedStream::read(void* buffer, std::size_t size, GError** error) {
    if (!end_) return 0;
    if (unfinished_ > max_unfinished_) {
        return error_give(error, G_IO_ERROR_MESSAGE_TOO_LARGE, "The message is too large");
    }
    if (taken_at_ < taken_.size() || taken_end_ || taken_failure_) {
        return taken_give(buffer, size, error);
    }
    if (takes_turns()) {
        maybe_unread_ = false;
        // Bytes wait in the system's buffers until the turn comes.
        if (!waiting_turn_ && end_->ready_to_read()) {
            waiting_turn_ = true;
            turns_->wait(*this);
        }
        return error_give(error, G_IO_ERROR_WOULD_BLOCK, "Waiting for a turn");
    }
    const bool pause = burst_ >= max_burst;
    const gssize count = pause ? error_give(error, G_IO_ERROR_WOULD_BLOCK, "Paused")
                               : end_->read(buffer, size, error);
    maybe_unread_ = pause || count > 0;
    if (count > 0) {
        burst_ += count;
        unfinished_ += count;
    } else {
        burst_ = 0;
    }
    return count;
}

gssize GuardedStream::taken_give(void* buffer, std::size_t size, GError** error) {
    if (taken_at_ < taken_.size()) {
        const std::size_t count = std::min(size, taken_.size() - taken_at_);
        std::copy_n(taken_.data() + taken_at_, count, static_cast<char*>(buffer));
        taken_at_ += count;
        unfinished_ += count;
        // What the reader then does with the bytes is the connection's cost too.
        if (takes_turns() && !reader_since_) reader_since_ = thread_cpu_now();
        if (taken_at_ == taken_.size()) {
            taken_.clear();
            taken_at_ = 0;
        }
        return static_cast<gssize>(count);
    }
    if (taken_failure_) {
        g_propagate_error(error, std::exchange(taken_failure_, nullptr));
        return -1;
    }
    // The end stays the end.
    return 0;
}

void GuardedStream::turn_take() {
    waiting_turn_ = false;
    if (!end_) return;
    const auto start = thread_cpu_now();
    for (int reads = 0; reads < max_reads_per_turn && taken_.size() < max_burst; ++reads) {
        const std::size_t had = taken_.size();
        taken_.resize(max_burst);
        Failure failure;
        const gssize count = end_->read(taken_.data() + had, max_burst - had, failure.out());
        taken_.resize(had + static_cast<std::size_t>(std::max<gssize>(count, 0)));
        if (count > 0) continue;
        if (failure.would_block()) break;
        if (count == 0) {
            taken_end_ = true;
        } else {
            // As the end gave it, for the reader to tell one failure from another.
            taken_failure_ = failure.release();
        }
        break;
    }
    turns_->charge(account_, thread_cpu_now() - start);
    reader_wake();
}

void GuardedStream::player_set(bool player) {
    if (player_ == player) return;
    player_ = player;
    if (!waiting_turn_) return;
    waiting_turn_ = false;
    turns_->leave(*this);
    reader_wake();
}

void GuardedStream::reader_wake() {
    if (!turn_source_) return;
    if (!g_source_is_destroyed(turn_source_.get())) g_source_set_ready_time(turn_source_.get(), 0);
    turn_source_.reset();
}

GSource* GuardedStream::read_source() {
    // The reader has done with what it read.
    if (reader_since_) {
        if (takes_turns()) turns_->charge(account_, thread_cpu_now() - *reader_since_);
        reader_since_.reset();
    }
    // Once closed, a read at once tells the reader so.
    if (!end_ || maybe_unread_) return g_timeout_source_new(0);
    if (taken_at_ < taken_.size() || taken_end_ || taken_failure_) return g_timeout_source_new(0);
    if (waiting_turn_) {
        GSource* source = g_timeout_source_new(turn_never_ms);
        turn_source_.reset(g_source_ref(source));
        return source;
    }
    return end_->read_source();
}

bool GuardedStream::write(std::string_view bytes) {
    if (buffered_amount() + bytes.size() > max_buffered) broken_ = true;
    if (broken_) return false;
    waiting_ += bytes;
    if (!writable_) flush();
    return !broken_;
}

void GuardedStream::flush() {
    writable_.reset();
    // A stranger pays for what it is sent as well.
    const auto start = takes_turns() ? thread_cpu_now() : std::chrono::microseconds{};
    flush_writes();
    if (takes_turns()) turns_->charge(account_, thread_cpu_now() - start);
}

void GuardedStream::flush_writes() {
    while (buffered_amount() > 0) {
        if (sent_ == sending_.size()) {
            sending_ = std::exchange(waiting_, {});
            sent_ = 0;
        }
        Failure failure;
        const gssize count =
            end_->write(sending_.data() + sent_, sending_.size() - sent_, failure.out());
        if (failure.would_block()) {
            writable_ = source_when_ready(end_->write_source(), [this] { flush(); });
            return;
        }
        if (count < 0) {
            broken_ = true;
            return;
        }
        sent_ += count;
    }
}

void GuardedStream::close() {
    if (!end_) return;
    broken_ = true;
    writable_.reset();
    if (waiting_turn_) turns_->leave(*this);
    waiting_turn_ = false;
    reader_wake();
    // The far end is told that nothing more comes, if the end can say so without waiting, and then
    // the socket is shut down.
    end_->close_notify();
    g_socket_shutdown(socket_.get(), true, true, nullptr);
    end_.reset();
    socket_.reset();
}
