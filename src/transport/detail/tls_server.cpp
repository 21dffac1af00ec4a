#include "transport/detail/tls_server.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include "transport/burst_memory.hpp"
#include "transport/detail/tls_failures.hpp"
#include "transport/detail/tls_files.hpp"

/// Below this many connections at once their memory is not worth a look through the heap. It is
/// given back once they have fallen to a quarter of their peak.
constexpr std::size_t min_connections_to_give_back = 64;
constexpr std::size_t give_back_fraction = 4;

struct TlsConnectionCount {
    std::size_t connections = 0;
    BurstMemory memory{min_connections_to_give_back, give_back_fraction};
};

namespace {

constexpr const char* key_exchange_groups = "X25519:P-256";
/// TLS 1.2's suites: a key exchange with forward secrecy, and an authenticated cipher. Every
/// browser and TLS library of the last ten years offers them; TLS 1.3's are all of this kind.
constexpr const char* tls12_suites =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";
/// What one call of OpenSSL's may take from the socket: as much as a `GuardedStream` reads from one
/// connection before the others get their turn.
constexpr std::size_t max_read_per_call = 4 << 10;

// What a caller's records must carry once its handshake is done. Each of a client's WebSocket
// frames has 6 bytes at least, its head and its mask, and a client sends a frame, or many, in a
// record; a client never sends key updates but after many gigabytes. A flood of records that carry
// next to nothing makes the loop open them all for nothing.
constexpr std::size_t flood_window_records = 128;
constexpr std::size_t min_data_per_record = 4;  // bytes, on average over a window
constexpr double max_key_updates = 4;           // at once, and in each minute
constexpr auto key_update_period = std::chrono::seconds(60);

// A socket BIO of OpenSSL's own would write without MSG_NOSIGNAL, and a caller that hangs up
// would end the process with SIGPIPE. This one also leaves the descriptor to its `GSocket`, and
// reads no more than `max_read_per_call` in one call of OpenSSL's: OpenSSL takes record after
// record that carries nothing for the reader (key updates, refused renegotiations) without
// returning, and a caller could hold the loop with a flood of them. The rest waits in the socket
// for the next turn of the loop.

TlsServerEnd::SocketEnd& socket_end_of(BIO* bio) {
    return *static_cast<TlsServerEnd::SocketEnd*>(BIO_get_data(bio));
}

int socket_of(BIO* bio) {
    return socket_end_of(bio).descriptor;
}

bool would_block(ssize_t result) {
    return result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}

int bio_write(BIO* bio, const char* bytes, int size) {
    BIO_clear_retry_flags(bio);
    const ssize_t sent = send(socket_of(bio), bytes, size, MSG_NOSIGNAL);
    if (would_block(sent)) BIO_set_retry_write(bio);
    return static_cast<int>(sent);
}

int bio_read(BIO* bio, char* buffer, int size) {
    BIO_clear_retry_flags(bio);
    TlsServerEnd::SocketEnd& end = socket_end_of(bio);
    if (end.readable_in_call == 0) {
        BIO_set_retry_read(bio);
        return -1;
    }
    const auto wanted = std::min<std::size_t>(static_cast<std::size_t>(size), end.readable_in_call);
    const ssize_t received = recv(end.descriptor, buffer, wanted, 0);
    if (would_block(received)) BIO_set_retry_read(bio);
    if (received > 0) end.readable_in_call -= static_cast<std::size_t>(received);
    return static_cast<int>(received);
}

long bio_control(BIO*, int command, long, void*) {
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

/// Made once, and kept for the life of the process.
const BIO_METHOD* socket_bio_method() {
    static BIO_METHOD* const method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "socket");
        BIO_meth_set_write(made, bio_write);
        BIO_meth_set_read(made, bio_read);
        BIO_meth_set_ctrl(made, bio_control);
        BIO_meth_set_create(made, [](BIO* bio) {
            BIO_set_init(bio, 1);
            return 1;
        });
        return made;
    }();
    return method;
}

BIO* socket_bio_new(TlsServerEnd::SocketEnd& end) {
    BIO* bio = BIO_new(socket_bio_method());
    if (bio) BIO_set_data(bio, &end);
    return bio;
}

/// The first error on OpenSSL's queue, which it then empties.
std::string failure_text() {
    const unsigned long code = ERR_peek_error();
    ERR_clear_error();
    if (code == 0) return "Unknown error";
    if (ERR_SYSTEM_ERROR(code)) return std::strerror(ERR_GET_REASON(code));
    const char* reason = ERR_reason_error_string(code);
    return reason ? reason : "Unknown error";
}

int size_clamp(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

void context_configure(SSL_CTX* context) {
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // Renegotiation would let a caller ask for the costly step again and again, past the budget.
    // Tickets and a session cache would keep memory for callers who may never come back.
    // A caller that hangs up without a farewell has only ended the connection.
    SSL_CTX_set_options(context,
                        SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_TICKET | SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_num_tickets(context, 0);
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
    // The key exchanges that every browser and TLS library offers, and the cheapest by far; the
    // system's preference may put first one that costs ten times as much (P-384). A caller whose
    // first key share is of another kind is asked for one of these, a round trip more.
    SSL_CTX_set1_groups_list(context, key_exchange_groups);
    SSL_CTX_set_cipher_list(context, tls12_suites);
    // An idle connection gives back its buffers of 16 kB and more. A write that gets part of its
    // bytes out says how many, as a stream's write does. The chain sent is the certificate file's
    // own: looking for more of it in every handshake would double the cost of the first step.
    SSL_CTX_set_mode(context, SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ENABLE_PARTIAL_WRITE |
                                  SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_NO_AUTO_CHAIN);
}

}  // namespace

TlsContextMade TlsServerContext::make(const std::string& certificate_file,
                                      const std::string& key_file,
                                      const TlsServerContext* previous) {
    TlsFiles files = tls_files_read(certificate_file, key_file);
    TlsContextMade made{.error = std::move(files.error), .warnings = std::move(files.warnings)};
    if (!made.error.empty()) return made;

    ERR_clear_error();
    Owned<SSL_CTX, SSL_CTX_free> context(SSL_CTX_new(TLS_server_method()));
    // The security level refuses what is too weak to serve, such as a short RSA key.
    bool taken = context && SSL_CTX_use_certificate(context.get(), files.certificate.get()) == 1 &&
                 SSL_CTX_use_PrivateKey(context.get(), files.key.get()) == 1;
    for (const OwnedCertificate& link : files.chain) {
        taken = taken && SSL_CTX_add1_chain_cert(context.get(), link.get()) == 1;
    }
    if (!taken) {
        made.error =
            "The certificate in " + certificate_file + " cannot be served: " + failure_text();
        return made;
    }
    context_configure(context.get());
    made.context = std::make_shared<TlsServerContext>(
        std::move(context),
        previous ? previous->connections_ : std::make_shared<TlsConnectionCount>());
    return made;
}

TlsServerContext::TlsServerContext(Owned<SSL_CTX, SSL_CTX_free> context,
                                   std::shared_ptr<TlsConnectionCount> connections)
    : context_(std::move(context)), connections_(std::move(connections)) {}

void TlsServerContext::connection_opened() {
    connections_->memory.count(++connections_->connections);
}

void TlsServerContext::connection_closed() {
    connections_->memory.count(--connections_->connections);
}

TlsServerEnd::TlsServerEnd(std::shared_ptr<TlsServerContext> context, Ref<GSocket> socket)
    : context_(std::move(context)),
      socket_(std::move(socket)),
      ssl_(SSL_new(context_->get())),
      key_update_credit_(max_key_updates) {
    context_->connection_opened();
    // The handshake's flights go out whole, not held back for the far end's acknowledgement.
    g_socket_set_option(socket_.get(), IPPROTO_TCP, TCP_NODELAY, 1, nullptr);
    socket_end_.descriptor = g_socket_get_fd(socket_.get());
    BIO* bio = ssl_ ? socket_bio_new(socket_end_) : nullptr;
    if (!bio) {
        ssl_.reset();
        return;
    }
    SSL_set_bio(ssl_.get(), bio, bio);
    SSL_set_accept_state(ssl_.get());
    SSL_set_msg_callback(ssl_.get(), message_seen);
    SSL_set_msg_callback_arg(ssl_.get(), this);
}

void TlsServerEnd::message_seen(int write_p, int, int content_type, const void* bytes,
                                std::size_t size, SSL*, void* end) {
    auto& self = *static_cast<TlsServerEnd*>(end);
    if (write_p) {
        // The last message of the server's answer: TLS 1.2's ServerHelloDone, TLS 1.3's Finished,
        // which follow the signature. Neither goes with a request for another key share.
        if (content_type == SSL3_RT_HANDSHAKE && size > 0) {
            const std::uint8_t type = *static_cast<const std::uint8_t*>(bytes);
            if (type == SSL3_MT_SERVER_DONE || type == SSL3_MT_FINISHED) {
                self.hello_answered_ = true;
            }
        }
        return;
    }
    if (!self.established_) return;
    if (content_type == SSL3_RT_HEADER) {
        self.record_come();
    } else if (content_type == SSL3_RT_HANDSHAKE && size > 0 &&
               *static_cast<const std::uint8_t*>(bytes) == SSL3_MT_KEY_UPDATE) {
        self.key_update_come();
    }
}

void TlsServerEnd::record_come() {
    if (++window_records_ < flood_window_records) return;
    if (window_data_ < flood_window_records * min_data_per_record) flood_found();
    window_records_ = 0;
    window_data_ = 0;
}

void TlsServerEnd::key_update_come() {
    const auto now = clock_now();
    const double regained = std::chrono::duration<double>(now - key_update_credit_at_) /
                            key_update_period * max_key_updates;
    key_update_credit_ = std::min(max_key_updates, key_update_credit_ + regained) - 1;
    key_update_credit_at_ = now;
    if (key_update_credit_ < 0) flood_found();
}

void TlsServerEnd::flood_found() {
    flooding_ = true;
    // The call under way takes nothing more from the socket.
    socket_end_.readable_in_call = 0;
}

TlsServerEnd::~TlsServerEnd() {
    ssl_.reset();
    ERR_clear_error();
    context_->connection_closed();
}

TlsStep TlsServerEnd::handshake() {
    if (!ssl_) return TlsStep::failed;
    ERR_clear_error();
    socket_end_.readable_in_call = max_read_per_call;
    const int result = SSL_do_handshake(ssl_.get());
    if (result == 1) {
        established_ = true;
        key_update_credit_at_ = clock_now();
        return TlsStep::done;
    }
    const int code = SSL_get_error(ssl_.get(), result);
    const bool waits = code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE;
    if (!waits) failure_ = tls_handshake_failure(ssl_.get(), code);
    ERR_clear_error();
    if (code == SSL_ERROR_WANT_READ) return TlsStep::wants_read;
    if (code == SSL_ERROR_WANT_WRITE) return TlsStep::wants_write;
    return TlsStep::failed;
}

gssize TlsServerEnd::read(void* buffer, std::size_t size, GError** error) {
    if (!ssl_) return 0;
    const auto flood_refuse = [&] {
        failed_ = true;
        return error_give(error, G_IO_ERROR_FAILED, "The caller's records carry too little");
    };
    if (flooding_) return flood_refuse();
    ERR_clear_error();
    socket_end_.readable_in_call = max_read_per_call;
    const int count = SSL_read(ssl_.get(), buffer, size_clamp(size));
    if (flooding_) {
        ERR_clear_error();
        return flood_refuse();
    }
    if (count > 0) {
        window_data_ += static_cast<std::size_t>(count);
        return count;
    }
    return outcome(count, read_wants_, error);
}

gssize TlsServerEnd::write(const void* bytes, std::size_t size, GError** error) {
    if (!ssl_) return error_give(error, G_IO_ERROR_BROKEN_PIPE, "The connection is closed");
    ERR_clear_error();
    socket_end_.readable_in_call = max_read_per_call;
    const int count = SSL_write(ssl_.get(), bytes, size_clamp(size));
    if (count > 0) return count;
    const gssize result = outcome(count, write_wants_, error);
    return result == 0 ? error_give(error, G_IO_ERROR_BROKEN_PIPE, "The far end has closed")
                       : result;
}

gssize TlsServerEnd::outcome(int result, GIOCondition& wanted, GError** error) {
    switch (SSL_get_error(ssl_.get(), result)) {
        case SSL_ERROR_WANT_READ:
            wanted = G_IO_IN;
            return error_give(error, G_IO_ERROR_WOULD_BLOCK, "Not yet");
        case SSL_ERROR_WANT_WRITE:
            wanted = G_IO_OUT;
            return error_give(error, G_IO_ERROR_WOULD_BLOCK, "Not yet");
        case SSL_ERROR_ZERO_RETURN: ERR_clear_error(); return 0;
        default:
            failed_ = true;
            return error_give(error, G_IO_ERROR_FAILED, ("TLS: " + failure_text()).c_str());
    }
}

bool TlsServerEnd::ready_to_read() {
    if (!ssl_ || flooding_ || SSL_pending(ssl_.get()) > 0) return true;
    // Part of a record in TLS's buffer waits for the rest to come to the socket.
    return g_socket_condition_check(socket_.get(), read_wants_) != 0;
}

void TlsServerEnd::close_notify() {
    if (!ssl_ || !established_ || failed_) return;
    ERR_clear_error();
    // Sent if the socket takes it now; the far end's own notice is not waited for.
    socket_end_.readable_in_call = 0;
    SSL_shutdown(ssl_.get());
    ERR_clear_error();
}

GSource* TlsServerEnd::read_source() {
    // Bytes that TLS has already taken from the socket and opened, which the socket no longer
    // announces. Part of a record is not among them: the rest of it must come first.
    if (ssl_ && SSL_pending(ssl_.get()) > 0) return g_timeout_source_new(0);
    return g_socket_create_source(socket_.get(), read_wants_, nullptr);
}

GSource* TlsServerEnd::write_source() {
    return g_socket_create_source(socket_.get(), write_wants_, nullptr);
}
