// What a client trusts a server's certificate by, and how it says why it refused one. The
// certificates are checked with OpenSSL, so that the client looks for its authorities where
// OpenSSL's own programs do.
#pragma once

#include <string>

#include "transport/detail/glib.hpp"

/// The authorities of the PEM file `trust_file` alone or, when that is empty, those of the files
/// that SSL_CERT_FILE and SSL_CERT_DIR name, each in place of the system's bundle or folder where
/// it is set. Empty if `trust_file` cannot be read, and then `error` says so.
Ref<GTlsDatabase> tls_trust_create(const std::string& trust_file, std::string& error);

/// Why a certificate with these faults was refused, in words that a player can pass on to the
/// server's host, such as "The certificate has expired". Of several, the first of another name,
/// an authority not trusted here, expiry and a start still to come is told.
std::string certificate_refusal_text(GTlsCertificateFlags faults);
