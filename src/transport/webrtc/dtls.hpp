// The middle layer of a peer connection: DTLS, by OpenSSL. Each side makes up a certificate, and
// trusts the other's only if it has the fingerprint that was signalled.
#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "transport/detail/glib.hpp"
#include "transport/webrtc/sdp.hpp"

class Dtls {
public:
    /// These must not destroy the `Dtls`.
    struct Events {
        std::function<void(std::span<const std::uint8_t>)> on_outgoing;
        std::function<void()> on_open;
        std::function<void(std::span<const std::uint8_t>)> on_packet;
        std::function<void(std::string reason)> on_closed;
    };

    explicit Dtls(Events events);
    Dtls(const Dtls&) = delete;
    Dtls& operator=(const Dtls&) = delete;
    /// Tells the far end, through `on_outgoing`.
    ~Dtls();

    const Fingerprint& fingerprint() const { return fingerprint_; }

    /// The active side sends the first message of the handshake.
    void start(bool active, const Fingerprint& expected);
    bool started() const { return ssl_ != nullptr; }

    /// Takes a datagram from the far end, after `start`.
    void receive(std::span<const std::uint8_t> datagram);
    void send(std::span<const std::uint8_t> packet);

private:
    bool context_make();
    BIO* output_make();
    void handshake_continue();
    void packets_read();
    /// Ends the session unless OpenSSL's `result` only means that it waits for the far end.
    void result_check(int result);
    void fail(std::string reason);

    Events events_;
    Fingerprint fingerprint_{};
    Fingerprint expected_{};
    bool impostor_ = false;
    bool open_ = false;
    bool failed_ = false;

    Owned<BIO_METHOD, BIO_meth_free> output_method_;
    Owned<SSL_CTX, SSL_CTX_free> context_;
    Owned<SSL, SSL_free> ssl_;
    Alarm retransmission_;
};
