// Owning wrappers for what the transport uses of GLib. All of it is for a loop's own thread.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "transport/event_loop.hpp"

template <auto destroy>
struct Deleter {
    template <typename T>
    void operator()(T* pointer) const {
        destroy(pointer);
    }
};

/// Owns what a C library frees with `destroy`.
template <typename T, auto destroy>
using Owned = std::unique_ptr<T, Deleter<destroy>>;

/// Owns one reference to a GObject.
template <typename T>
using Ref = Owned<T, g_object_unref>;

using OwnedText = Owned<char, g_free>;

/// Receives the `GError` of one call.
class Failure {
public:
    Failure() = default;
    Failure(const Failure&) = delete;
    Failure& operator=(const Failure&) = delete;
    ~Failure() { g_clear_error(&error_); }

    GError** out() { return &error_; }
    std::string text() const { return error_ ? error_->message : "Unknown error"; }
    bool would_block() const { return g_error_matches(error_, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK); }
    bool matches(GQuark domain, int code) const { return g_error_matches(error_, domain, code); }
    bool is_in(GQuark domain) const { return error_ && error_->domain == domain; }
    /// Hands the error over, to be freed by whoever takes it.
    GError* release() { return std::exchange(error_, nullptr); }

private:
    GError* error_ = nullptr;
};

/// Fills `error` as a GIO stream's read or write does when it fails, and gives what that returns.
inline gssize error_give(GError** error, GIOErrorEnum code, const char* text) {
    g_set_error_literal(error, G_IO_ERROR, code, text);
    return -1;
}

/// `g_signal_connect` for a lambda without captures.
template <typename Lambda>
void signal_connect(void* object, const char* signal, Lambda handler, void* data) {
    g_signal_connect(object, signal, reinterpret_cast<GCallback>(+handler), data);
}

/// Keeps the loop's destructor working until the GObject is gone.
void loop_hold_for(EventLoop& loop, void* object);

void source_remove(GSource* source);

/// A source on this thread's loop. Destroying it, even in its own callback, ends the callbacks.
using Source = Owned<GSource, source_remove>;

/// Takes a source without a callback of its own (such as a socket's or a `StreamEnd`'s), and calls
/// back whenever that is ready.
Source source_when_ready(GSource* source, std::function<void()> on_ready);

/// Calls back whenever the socket meets `condition`: by default, has something to read or accept.
Source socket_watch(GSocket* socket, std::function<void()> on_ready,
                    GIOCondition condition = G_IO_IN);

/// Microseconds on the monotonic clock.
std::chrono::microseconds clock_now();

/// The numeric address of the socket's far end, an IPv4 one in its own form even where an IPv6
/// listener sees it mapped. Empty when the socket has no far end.
std::string far_end_address(GSocket* socket);

/// Calls back once each time that it is set.
class Alarm {
public:
    Alarm() = default;
    explicit Alarm(std::function<void()> on_ring);

    void set_at(std::chrono::microseconds time);
    void set_in(std::chrono::microseconds delay) { set_at(clock_now() + delay); }
    void cancel();

private:
    Source source_;
};
