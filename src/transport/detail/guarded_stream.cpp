#include "transport/detail/guarded_stream.hpp"

#include <utility>

namespace {

// Bytes read from one connection before the others get their turn.
constexpr std::size_t max_burst = 4 << 10;
// Bytes allowed around a message, for frame headers and pings.
constexpr std::size_t framing_allowance = 64 << 10;
constexpr std::size_t max_buffered = 16 << 20;

gssize error_give(GError** error, GIOErrorEnum code, const char* text) {
    g_set_error_literal(error, G_IO_ERROR, code, text);
    return -1;
}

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
                             std::size_t max_message)
    : socket_(std::move(socket)),
      end_(std::move(end)),
      max_unfinished_(max_message + framing_allowance) {}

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

GSource* GuardedStream::read_source() {
    // Once closed, a read at once tells the reader so.
    if (!end_ || maybe_unread_) return g_timeout_source_new(0);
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
    // Shut down first, or TLS would block on its farewell to a far end that does not read.
    g_socket_shutdown(socket_.get(), true, true, nullptr);
    end_.reset();
    socket_.reset();
}
