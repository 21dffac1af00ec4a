/*
 * Turns a failed `SSL_do_handshake` into words for the log. `tls_handshake_failure` sorts first by
 * the code from `SSL_get_error`, then by the oldest entry on OpenSSL's error queue: a hang-up, a
 * broken socket, an alert from the caller, or a reason of OpenSSL's own. It only peeks at the
 * queue, and may fall back on errno, so nothing may disturb either between the failed call and
 * this one.
 */
#include "transport/detail/tls_failures.hpp"

#include <openssl/err.h>

#include <cerrno>
#include <cstring>

namespace {

/// OpenSSL reports an alert from the far end as this plus the alert's number.
constexpr int alert_reason_first = SSL_AD_REASON_OFFSET;
// An alert's number is one byte, so 255 is the highest.
constexpr int alert_reason_last = SSL_AD_REASON_OFFSET + 255;

/// The alerts with which a caller says that it does not take the certificate.
bool certificate_alert(int alert) {
    switch (alert) {
        case SSL_AD_BAD_CERTIFICATE:
        case SSL_AD_UNSUPPORTED_CERTIFICATE:
        case SSL_AD_CERTIFICATE_REVOKED:
        case SSL_AD_CERTIFICATE_EXPIRED:
        case SSL_AD_CERTIFICATE_UNKNOWN:
        case SSL_AD_UNKNOWN_CA:
        case SSL_AD_BAD_CERTIFICATE_STATUS_RESPONSE: return true;
        default: return false;
    }
}

std::string alert_text(int alert) {
    const std::string description = SSL_alert_desc_string_long(alert);
    if (certificate_alert(alert)) return "the caller refused the certificate: " + description;
    return "the caller ended the handshake: " + description;
}

/// Whether the server has answered the caller's hello, and so shown its certificate.
bool answered(const SSL* ssl) {
    const OSSL_HANDSHAKE_STATE state = SSL_get_state(ssl);
    return state != TLS_ST_BEFORE && state != TLS_ST_SR_CLNT_HELLO;
}

std::string hang_up_text(const SSL* ssl) {
    if (!answered(ssl)) return "the caller hung up during its hello";
    // As some TLS libraries do when they refuse a certificate: they send no alert.
    return "the caller hung up once it had the certificate, without saying why: it may not trust "
           "it";
}

std::string reason_text(int reason) {
    switch (reason) {
        case SSL_R_NO_SHARED_GROUPS:
        case SSL_R_NO_SUITABLE_KEY_SHARE:
        case SSL_R_BAD_KEY_SHARE: return "no shared key exchange";
        case SSL_R_NO_SHARED_CIPHER: return "no shared cipher suite";
        case SSL_R_NO_SHARED_SIGNATURE_ALGORITHMS:
        case SSL_R_NO_SUITABLE_SIGNATURE_ALGORITHM:
            return "the caller takes no signature that the key can make";
        case SSL_R_UNSUPPORTED_PROTOCOL:
        case SSL_R_VERSION_TOO_LOW: return "the caller speaks only TLS older than 1.2";
        case SSL_R_INAPPROPRIATE_FALLBACK: return "the caller fell back to an older TLS";
        case SSL_R_HTTP_REQUEST: return "the caller sent plain HTTP";
        // Empty text tells `tls_handshake_failure` to use the words for a hang-up, which depend on
        // how far the handshake had come.
        case SSL_R_UNEXPECTED_EOF_WHILE_READING: return {};
        default: break;
    }
    // The lookup needs the library as well as the reason, so the two are packed into a code again.
    const char* text = ERR_reason_error_string(ERR_PACK(ERR_LIB_SSL, 0, reason));
    return std::string("TLS: ") + (text ? text : "unknown error");
}

}  // namespace

std::string tls_handshake_failure(const SSL* ssl, int code) {
    if (code == SSL_ERROR_ZERO_RETURN) return hang_up_text(ssl);
    const unsigned long error = ERR_peek_error();
    if (code == SSL_ERROR_SYSCALL && (error == 0 || ERR_SYSTEM_ERROR(error))) {
        // A queued system error carries its errno as the reason; with an empty queue, errno itself
        // is all there is.
        const int system_error = error ? ERR_GET_REASON(error) : errno;
        // Zero is an end of the connection without any error. Together with a reset and a broken
        // pipe it means that the caller went away, not that the network or the system failed.
        if (system_error == 0 || system_error == ECONNRESET || system_error == EPIPE) {
            return hang_up_text(ssl);
        }
        return std::string("the connection broke: ") + std::strerror(system_error);
    }
    if (error == 0) return "TLS: unknown error";
    // Reason numbers are unique only within their library, so one from another library must not
    // reach the alert range or the switch in `reason_text`.
    if (ERR_GET_LIB(error) != ERR_LIB_SSL) {
        const char* text = ERR_reason_error_string(error);
        return std::string("TLS: ") + (text ? text : "unknown error");
    }
    const int reason = ERR_GET_REASON(error);
    // Reason 1048, for example, is alert 48, unknown CA, which `alert_text` reports as a refused
    // certificate.
    if (reason >= alert_reason_first && reason <= alert_reason_last) {
        return alert_text(reason - SSL_AD_REASON_OFFSET);
    }
    const std::string text = reason_text(reason);
    return text.empty() ? hang_up_text(ssl) : text;
}
