// What a `GuardedStream` reads and writes: a GIO stream (the client's side, with GLib's TLS) or the
// server's own TLS connection on a socket (tls_server.hpp).
#pragma once

#include <cstddef>
#include <memory>

#include "transport/detail/glib.hpp"

class StreamEnd {
public:
    StreamEnd() = default;
    StreamEnd(const StreamEnd&) = delete;
    StreamEnd& operator=(const StreamEnd&) = delete;
    virtual ~StreamEnd() = default;

    /// Never waits. The bytes read, 0 at the end, or -1 with `error`: G_IO_ERROR_WOULD_BLOCK when
    /// nothing can be read for now.
    virtual gssize read(void* buffer, std::size_t size, GError** error) = 0;
    /// Never waits. The bytes taken, or -1 with `error`: G_IO_ERROR_WOULD_BLOCK when none could
    /// be, and then the next write must offer the same bytes again.
    virtual gssize write(const void* bytes, std::size_t size, GError** error) = 0;

    /// Whether `read` would find something now, an end or a failure included.
    virtual bool ready_to_read() = 0;
    /// Tells the far end, without waiting, that nothing more comes, where the end can say so.
    virtual void close_notify() {}

    /// New sources without a callback, ready when `read` or `write` is worth another try.
    virtual GSource* read_source() = 0;
    virtual GSource* write_source() = 0;
};

/// Reads and writes a pollable GIO stream.
std::unique_ptr<StreamEnd> gio_stream_end(Ref<GIOStream> stream);
