// The certificate and key files of a TLS listener, read and checked before they are used. What is
// wrong is told in words a host understands, naming the file at fault: what cannot be served at
// all is an error, and what clients will refuse, or what costs the loop dearly, is a warning.
// A key with a passphrase is refused, never asked for: a server has nobody to ask.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <string>
#include <vector>

#include "transport/detail/glib.hpp"

using OwnedCertificate = Owned<X509, X509_free>;
using OwnedKey = Owned<EVP_PKEY, EVP_PKEY_free>;

/// A signature that takes the loop longer than this holds the rooms for longer than the slice of
/// handshake work in one turn of the loop (tls_admission.hpp), every time a caller says hello.
inline constexpr std::chrono::microseconds tls_slow_signature{2000};

struct TlsFiles {
    /// The server's own, the first in its file.
    OwnedCertificate certificate;
    /// The rest of the certificate file, in its order, sent after the server's own.
    std::vector<OwnedCertificate> chain;
    OwnedKey key;
    /// Why the files cannot be served; empty when they can.
    std::string error;
    /// Each a line, beginning "Warning: ".
    std::vector<std::string> warnings;
};

/// Reads PEM files, as the `--cert` and `--key` options name them.
TlsFiles tls_files_read(const std::string& certificate_file, const std::string& key_file);

/// What one signature with the key takes the loop: the least of a few, so that a busy machine
/// does not make a key look dearer than it is. The first within `tls_slow_signature` ends the
/// count, so a cheap key costs one signature.
std::chrono::microseconds tls_signature_cost(EVP_PKEY* key);
