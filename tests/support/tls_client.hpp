// TLS clients made by hand, each with a context that a test sets as it likes: one that trusts
// another authority, offers only some suites or key exchanges, or speaks an old version. They
// tell whether the handshake was done, and which certificate the server showed.
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "support/callers.hpp"

using TlsClientContext = std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)>;

/// Trusting the certificates of `trust_file` alone, or checking nothing when it is empty.
inline TlsClientContext tls_client_context(const std::string& trust_file = {}) {
    TlsClientContext context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    if (!trust_file.empty()) {
        SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
        SSL_CTX_load_verify_locations(context.get(), trust_file.c_str(), nullptr);
    }
    ERR_clear_error();
    return context;
}

struct TlsOutcome {
    bool done = false;
    /// The common name of the certificate that the server showed, if it showed one.
    std::string server_name;
};

/// A handshake from `from` to the server, which then ends without a farewell.
inline TlsOutcome tls_try(SSL_CTX* context, const std::string& from, std::uint16_t port,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5),
                          const std::string& to = "127.0.0.1") {
    const Descriptor connection = tcp_connect(from, to, port, timeout);
    if (!connection) return {};
    const Tls tls(SSL_new(context), SSL_free);
    SSL_set_fd(tls.get(), connection.get());
    TlsOutcome outcome{.done = SSL_connect(tls.get()) == 1};
    if (X509* shown = SSL_get0_peer_certificate(tls.get())) {
        char name[256] = {};
        X509_NAME_get_text_by_NID(X509_get_subject_name(shown), NID_commonName, name, sizeof name);
        outcome.server_name = name;
    }
    ERR_clear_error();
    return outcome;
}
