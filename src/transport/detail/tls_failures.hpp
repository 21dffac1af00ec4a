// Why a caller's handshake failed, in words for the host's log: most often a game that refuses
// the certificate, which says why in its alert, and otherwise a caller that cannot or will not
// speak TLS as this server does.
#pragma once

#include <openssl/ssl.h>

#include <string>

inline constexpr const char* tls_failure_no_hello = "no hello within 3 s";
inline constexpr const char* tls_failure_unfinished = "the handshake did not finish within 10 s";
inline constexpr const char* tls_failure_hung_up_silent = "the caller hung up before its hello";
inline constexpr const char* tls_failure_not_tls =
    "the caller does not speak TLS (did it dial ws:// in place of wss://?)";
/// For a server without a certificate.
inline constexpr const char* tls_failure_plain_server =
    "the caller speaks TLS, and this server only plain WebSocket (it dialled wss:// in place of "
    "ws://)";

/// After `SSL_do_handshake` failed with `code`, from `SSL_get_error`, and before OpenSSL's queue
/// of errors is emptied.
std::string tls_handshake_failure(const SSL* ssl, int code);
