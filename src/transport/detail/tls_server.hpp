// The server's side of TLS, in OpenSSL: one context made from the listener's certificate and key,
// and a non-blocking connection on each caller's socket, which the listener drives from its loop.
// No trust store is loaded and no client certificate asked for: the server checks none.
#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "transport/detail/glib.hpp"
#include "transport/detail/stream_end.hpp"

struct TlsContextMade;
/// The connections of a listener's contexts, the present one and those before it.
struct TlsConnectionCount;

/// What every connection of one listener shares, until the files are read again: a connection
/// keeps the context that it began with.
class TlsServerContext {
public:
    /// Reads and checks the PEM files (tls_files.hpp). A listener's new context takes over the
    /// count of connections from its `previous`, which is what gives a burst's memory back.
    static TlsContextMade make(const std::string& certificate_file, const std::string& key_file,
                               const TlsServerContext* previous = nullptr);

    TlsServerContext(Owned<SSL_CTX, SSL_CTX_free> context,
                     std::shared_ptr<TlsConnectionCount> connections);
    SSL_CTX* get() const { return context_.get(); }

    /// Counts the connections, to give the memory of a burst back once most of them are gone.
    void connection_opened();
    void connection_closed();

private:
    Owned<SSL_CTX, SSL_CTX_free> context_;
    std::shared_ptr<TlsConnectionCount> connections_;
};

struct TlsContextMade {
    /// Null when the files cannot be used.
    std::shared_ptr<TlsServerContext> context;
    /// Why not, naming the file at fault.
    std::string error;
    /// What clients may refuse, or what costs the loop dearly: each a line for the host.
    std::vector<std::string> warnings;
};

enum class TlsStep { done, wants_read, wants_write, failed };

/// One caller's connection. Reading and writing follow `StreamEnd`.
class TlsServerEnd : public StreamEnd {
public:
    /// The socket as OpenSSL reads it, a few kilobytes at most in each call.
    struct SocketEnd {
        int descriptor = -1;
        std::size_t readable_in_call = 0;
    };

    TlsServerEnd(std::shared_ptr<TlsServerContext> context, Ref<GSocket> socket);
    TlsServerEnd(const TlsServerEnd&) = delete;
    TlsServerEnd& operator=(const TlsServerEnd&) = delete;
    ~TlsServerEnd() override;

    /// Takes the handshake as far as it goes without waiting. The call that answers the
    /// ClientHello is the costly step: it signs with the server's key.
    TlsStep handshake();
    /// Why the handshake failed, once it has, for the host's log.
    const std::string& failure() const { return failure_; }
    /// Once the server's answer to the ClientHello, its key share and signature, has gone out
    /// whole: what remains of the handshake is cheap. A request for another key share, or a hello
    /// that is still coming, is no answer.
    bool hello_answered() const { return hello_answered_; }

    /// Fails, and reads no more, once the caller's records carry too little: far fewer bytes of
    /// data than records (under 4 bytes a record on average, over a window of 128 records), or
    /// more than 4 key updates a minute. No client sends such a flood.
    gssize read(void* buffer, std::size_t size, GError** error) override;
    gssize write(const void* bytes, std::size_t size, GError** error) override;
    bool ready_to_read() override;
    /// Queues TLS's close notice, once the handshake is done and nothing has failed.
    void close_notify() override;
    GSource* read_source() override;
    GSource* write_source() override;

private:
    /// OpenSSL's message callback, which sees the server's answer go out, and counts the caller's
    /// records and key updates.
    static void message_seen(int write_p, int version, int content_type, const void* bytes,
                             std::size_t size, SSL* ssl, void* end);
    void record_come();
    void key_update_come();
    void flood_found();

    /// What a call that did not get through means; remembers what the retry must wait for.
    gssize outcome(int result, GIOCondition& wanted, GError** error);

    std::shared_ptr<TlsServerContext> context_;
    Ref<GSocket> socket_;
    SocketEnd socket_end_;  ///< before the connection, whose socket layer reads it
    Owned<SSL, SSL_free> ssl_;
    // Either direction may have to wait for the other: TLS reads to write and writes to read.
    GIOCondition read_wants_ = G_IO_IN;
    GIOCondition write_wants_ = G_IO_OUT;
    std::string failure_;

    bool hello_answered_ = false;
    bool established_ = false;  ///< once the handshake is done
    bool failed_ = false;       ///< once a call has failed, after which TLS says nothing more
    bool flooding_ = false;
    /// Of the current window of records.
    std::size_t window_records_ = 0;
    std::size_t window_data_ = 0;
    double key_update_credit_;
    std::chrono::microseconds key_update_credit_at_{};
};
