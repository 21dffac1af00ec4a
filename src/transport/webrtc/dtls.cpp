#include "transport/webrtc/dtls.hpp"

#include <openssl/err.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Bytes in a datagram: with its IP and UDP headers it fits the smallest IPv6 link.
constexpr long datagram_size = 1200;

// OpenSSL would wait a whole second before it repeats a lost handshake message.
constexpr unsigned first_retransmission_us = 100'000;
constexpr unsigned max_retransmission_us = 2'000'000;

// The dates do not matter to a fingerprint, but some peers look at them.
constexpr long day = 24 * 60 * 60;  // s
constexpr long certificate_lifetime = 30 * day;

using Certificate = Owned<X509, X509_free>;

Certificate certificate_make(EVP_PKEY* key) {
    Certificate certificate(X509_new());
    X509* x509 = certificate.get();
    if (!key || !x509) return nullptr;
    const auto* name = reinterpret_cast<const unsigned char*>("Kerfuffle");
    const bool made = X509_set_version(x509, X509_VERSION_3) &&
                      ASN1_INTEGER_set(X509_get_serialNumber(x509), 1) &&
                      X509_gmtime_adj(X509_getm_notBefore(x509), -day) &&
                      X509_gmtime_adj(X509_getm_notAfter(x509), certificate_lifetime) &&
                      X509_NAME_add_entry_by_txt(X509_get_subject_name(x509), "CN", MBSTRING_ASC,
                                                 name, -1, -1, 0) &&
                      X509_set_issuer_name(x509, X509_get_subject_name(x509)) &&
                      X509_set_pubkey(x509, key) && X509_sign(x509, key, EVP_sha256());
    return made ? std::move(certificate) : nullptr;
}

bool fingerprint_take(const X509* certificate, Fingerprint& fingerprint) {
    return certificate && X509_digest(certificate, EVP_sha256(), fingerprint.data(), nullptr);
}

}  // namespace

Dtls::Dtls(Events events)
    : events_(std::move(events)), retransmission_([this] {
          if (DTLSv1_handle_timeout(ssl_.get()) < 0) return fail("The handshake got no answer");
          handshake_continue();
      }) {
    if (!context_make()) fail("No certificate could be made");
}

Dtls::~Dtls() {
    if (open_ && !failed_) SSL_shutdown(ssl_.get());
    ERR_clear_error();
}

bool Dtls::context_make() {
    const Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    const Certificate certificate = certificate_make(key.get());
    context_.reset(SSL_CTX_new(DTLS_method()));
    SSL_CTX* context = context_.get();
    if (!context || !fingerprint_take(certificate.get(), fingerprint_)) return false;

    SSL_CTX_set_options(context, SSL_OP_NO_QUERY_MTU | SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_TICKET);
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    SSL_CTX_set_cert_verify_callback(
        context,
        [](X509_STORE_CTX* store, void* data) -> int {
            Dtls& self = *static_cast<Dtls*>(data);
            Fingerprint shown{};
            self.impostor_ = !fingerprint_take(X509_STORE_CTX_get0_cert(store), shown) ||
                             shown != self.expected_;
            if (self.impostor_) X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
            return !self.impostor_;
        },
        this);
    return SSL_CTX_set_min_proto_version(context, DTLS1_2_VERSION) &&
           SSL_CTX_use_certificate(context, certificate.get()) &&
           SSL_CTX_use_PrivateKey(context, key.get());
}

/// A memory BIO would run the datagrams together.
BIO* Dtls::output_make() {
    output_method_.reset(BIO_meth_new(BIO_TYPE_SOURCE_SINK, "datagrams"));
    BIO_meth_set_write(output_method_.get(), [](BIO* bio, const char* bytes, int size) {
        static_cast<Dtls*>(BIO_get_data(bio))
            ->events_.on_outgoing(
                {reinterpret_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(size)});
        return size;
    });
    BIO_meth_set_ctrl(output_method_.get(), [](BIO*, int command, long, void*) -> long {
        return command == BIO_CTRL_FLUSH;
    });
    BIO* output = BIO_new(output_method_.get());
    BIO_set_data(output, this);
    BIO_set_init(output, 1);
    return output;
}

void Dtls::start(bool active, const Fingerprint& expected) {
    if (failed_) return;
    expected_ = expected;
    ssl_.reset(SSL_new(context_.get()));
    SSL_set_bio(ssl_.get(), BIO_new(BIO_s_mem()), output_make());
    SSL_set_mtu(ssl_.get(), datagram_size);
    DTLS_set_timer_cb(ssl_.get(), [](SSL*, unsigned previous_us) {
        return std::clamp(2 * previous_us, first_retransmission_us, max_retransmission_us);
    });
    if (active) {
        SSL_set_connect_state(ssl_.get());
    } else {
        SSL_set_accept_state(ssl_.get());
    }
    handshake_continue();
}

void Dtls::receive(std::span<const std::uint8_t> datagram) {
    if (failed_) return;
    BIO_write(SSL_get_rbio(ssl_.get()), datagram.data(), static_cast<int>(datagram.size()));
    if (!open_) handshake_continue();
    if (open_) packets_read();
}

void Dtls::handshake_continue() {
    const int result = SSL_do_handshake(ssl_.get());
    if (result == 1) {
        open_ = true;
        retransmission_.cancel();
        return events_.on_open();
    }
    result_check(result);
    timeval wait{};
    if (!failed_ && DTLSv1_get_timeout(ssl_.get(), &wait)) {
        retransmission_.set_in(std::chrono::seconds(wait.tv_sec) +
                               std::chrono::microseconds(wait.tv_usec));
    }
}

void Dtls::packets_read() {
    std::array<std::uint8_t, SSL3_RT_MAX_PLAIN_LENGTH> packet;
    while (!failed_) {
        const int size = SSL_read(ssl_.get(), packet.data(), packet.size());
        if (size <= 0) return result_check(size);
        events_.on_packet(std::span(packet).first(size));
    }
}

void Dtls::send(std::span<const std::uint8_t> packet) {
    if (!open_ || failed_) return;
    const int result = SSL_write(ssl_.get(), packet.data(), static_cast<int>(packet.size()));
    if (result <= 0) result_check(result);
}

void Dtls::result_check(int result) {
    const int error = SSL_get_error(ssl_.get(), result);
    if (error == SSL_ERROR_WANT_READ) return;
    if (error == SSL_ERROR_ZERO_RETURN) return fail("The far end closed the connection");
    if (impostor_) return fail("The far end's certificate does not match its fingerprint");
    const char* detail = ERR_reason_error_string(ERR_peek_last_error());
    fail(std::string("Encryption failed: ") + (detail ? detail : "no reason given"));
}

void Dtls::fail(std::string reason) {
    // The error queue is the thread's: what stayed in it would be blamed on another connection.
    ERR_clear_error();
    failed_ = true;
    retransmission_.cancel();
    events_.on_closed(std::move(reason));
}
