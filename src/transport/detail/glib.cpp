/*
 * Ties C++ callbacks to GLib sources on the calling thread's main context. Socket watches, wrapped
 * sources and alarms all go through `source_attach`, which puts the callback on the heap and gives
 * its ownership to the source. A callback repeats until the returned `Source` is destroyed.
 */
#include "transport/detail/glib.hpp"

#include <string_view>
#include <utility>

namespace {

using Callback = std::function<void()>;

// GLib takes a ready time of -1 as no time at all.
constexpr gint64 never = -1;

/// GLib keeps a source's callback data alive while the callback runs.
Source source_attach(GSource* source, GSourceFunc trampoline, Callback callback) {
    g_source_set_callback(source, trampoline, new Callback(std::move(callback)),
                          [](void* data) { delete static_cast<Callback*>(data); });
    // The context takes a reference of its own; the `Source` returned holds the one from the
    // source's creation.
    g_source_attach(source, g_main_context_get_thread_default());
    return Source(source);
}

gboolean callback_run(void* callback) {
    (*static_cast<Callback*>(callback))();
    return G_SOURCE_CONTINUE;
}

// GLib calls a socket source's callback with these three arguments, so `callback_run` cannot be
// attached to it directly.
gboolean socket_callback_run(GSocket*, GIOCondition, void* callback) {
    return callback_run(callback);
}

constexpr GSourceFuncs alarm_functions = {
    .dispatch =
        [](GSource* source, GSourceFunc callback, void* data) {
            // Cleared before the callback runs, so that the callback can set the alarm again. Left
            // as it was, the time would stay in the past and the alarm would ring without end.
            g_source_set_ready_time(source, never);
            return callback(data);
        },
};

// A source that is ready whenever its child is.
constexpr GSourceFuncs parent_functions = {
    .dispatch = [](GSource*, GSourceFunc callback, void* data) { return callback(data); },
};

}  // namespace

void loop_hold_for(EventLoop& loop, void* object) {
    using Token = std::shared_ptr<void>;
    // The token is deleted when the object is finalized, or when a second call for the same object
    // replaces it.
    g_object_set_data_full(G_OBJECT(object), "loop-hold", new Token(loop.hold()),
                           [](void* token) { delete static_cast<Token*>(token); });
}

void source_remove(GSource* source) {
    // Unreferencing alone would leave the source attached and calling back, because the context
    // holds a reference too.
    g_source_destroy(source);
    g_source_unref(source);
}

Source source_when_ready(GSource* source, std::function<void()> on_ready) {
    GSource* parent = g_source_new(const_cast<GSourceFuncs*>(&parent_functions), sizeof(GSource));
    // GLib dispatches a child too, and most kinds of source fail without a callback.
    g_source_set_dummy_callback(source);
    // The parent now holds its own reference to the child, so the caller's can go.
    g_source_add_child_source(parent, source);
    g_source_unref(source);
    return source_attach(parent, callback_run, std::move(on_ready));
}

Source socket_watch(GSocket* socket, std::function<void()> on_ready, GIOCondition condition) {
    return source_attach(g_socket_create_source(socket, condition, nullptr),
                         G_SOURCE_FUNC(socket_callback_run), std::move(on_ready));
}

std::chrono::microseconds clock_now() {
    return std::chrono::microseconds(g_get_monotonic_time());
}

Alarm::Alarm(std::function<void()> on_ring)
    : source_(
          source_attach(g_source_new(const_cast<GSourceFuncs*>(&alarm_functions), sizeof(GSource)),
                        callback_run, std::move(on_ring))) {}

void Alarm::set_at(std::chrono::microseconds time) {
    // The time is one on the clock of `clock_now`. One already past rings at the loop's next turn,
    // and a new time replaces the one before.
    g_source_set_ready_time(source_.get(), time.count());
}

void Alarm::cancel() {
    g_source_set_ready_time(source_.get(), never);
}

namespace {

/// A listener on "::" sees its IPv4 clients in this form.
constexpr std::string_view mapped_ipv4_prefix = "::ffff:";

}  // namespace

std::string far_end_address(GSocket* socket) {
    const Ref<GSocketAddress> far_end(g_socket_get_remote_address(socket, nullptr));
    if (!far_end) return {};
    GInetAddress* address = g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(far_end.get()));
    const OwnedText text(g_inet_address_to_string(address));
    std::string_view numeric = text.get();
    // The dot tells a mapped IPv4 address from a true IPv6 one that happens to begin with the same
    // characters.
    if (numeric.starts_with(mapped_ipv4_prefix) && numeric.find('.') != std::string_view::npos) {
        numeric.remove_prefix(mapped_ipv4_prefix.size());
    }
    return std::string(numeric);
}
