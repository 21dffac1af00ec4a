/*
 * Makes a GIO stream usable as a `StreamEnd` by handing each call to the pollable interfaces of
 * its input and output halves. Reads and writes never wait: where they would have to, they return
 * -1 with `G_IO_ERROR_WOULD_BLOCK`, and the matching source tells when to try again.
 */
#include <utility>

#include "transport/detail/stream_end.hpp"

namespace {

class GioStreamEnd : public StreamEnd {
public:
    explicit GioStreamEnd(Ref<GIOStream> stream)
        : stream_(std::move(stream)),
          input_(G_POLLABLE_INPUT_STREAM(g_io_stream_get_input_stream(stream_.get()))),
          output_(G_POLLABLE_OUTPUT_STREAM(g_io_stream_get_output_stream(stream_.get()))) {}

    gssize read(void* buffer, std::size_t size, GError** error) override {
        return g_pollable_input_stream_read_nonblocking(input_, buffer, size, nullptr, error);
    }

    gssize write(const void* bytes, std::size_t size, GError** error) override {
        return g_pollable_output_stream_write_nonblocking(output_, bytes, size, nullptr, error);
    }

    bool ready_to_read() override { return g_pollable_input_stream_is_readable(input_); }

    // The caller owns the new source and has yet to attach it and give it a callback.
    GSource* read_source() override {
        return g_pollable_input_stream_create_source(input_, nullptr);
    }

    GSource* write_source() override {
        return g_pollable_output_stream_create_source(output_, nullptr);
    }

private:
    // Keeps the two halves alive, which are borrowed from it without references of their own. It
    // must stay declared first, as they are initialized from it.
    Ref<GIOStream> stream_;
    GPollableInputStream* input_;
    GPollableOutputStream* output_;
};

}  // namespace

std::unique_ptr<StreamEnd> gio_stream_end(Ref<GIOStream> stream) {
    return std::make_unique<GioStreamEnd>(std::move(stream));
}
