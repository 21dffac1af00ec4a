// Certificates as hosts have them, made with OpenSSL's API for one test: an authority of the
// test's own, an intermediate that it signed, and servers' certificates that the intermediate
// signs, with keys of each kind and any dates. Files are written to a folder that goes with the
// object.
//
//     const Authority authority;
//     const ServerFiles files = authority.server_files({.valid_until = -hours(1)});
//     // files.certificate and files.key for the server, authority.root_file for its clients
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using TestKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using TestCertificate = std::unique_ptr<X509, decltype(&X509_free)>;

enum class KeyKind { p256, rsa2048, rsa4096, ed25519 };

inline TestKey test_key_make(KeyKind kind) {
    switch (kind) {
        case KeyKind::p256: return {EVP_EC_gen("P-256"), EVP_PKEY_free};
        case KeyKind::rsa2048: return {EVP_RSA_gen(2048), EVP_PKEY_free};
        case KeyKind::rsa4096: return {EVP_RSA_gen(4096), EVP_PKEY_free};
        case KeyKind::ed25519:
            return {EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free};
    }
    return {nullptr, EVP_PKEY_free};
}

/// What a certificate is for, and when it is valid, from now: the past is negative.
struct CertificateTerms {
    std::string name;
    /// A subjectAltName, such as "IP:127.0.0.1"; none for an authority.
    std::string alt_name;
    bool authority = false;
    std::chrono::seconds valid_from = -std::chrono::hours(24);
    std::chrono::seconds valid_until = std::chrono::hours(24 * 90);
    /// What its issuer signs it with; an Ed25519 key takes none of its own choosing.
    const EVP_MD* (*digest)() = EVP_sha256;
};

struct Signed {
    TestCertificate certificate{nullptr, X509_free};
    TestKey key{nullptr, EVP_PKEY_free};
};

inline void extension_add(X509* certificate, X509V3_CTX& context, int id,
                          const std::string& value) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value.c_str());
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

/// Signed by `issuer` with its key, or by its own key when there is no issuer.
inline Signed certificate_sign(const CertificateTerms& terms, TestKey key, const Signed* issuer) {
    static long serial = 1;
    Signed made{.certificate = {X509_new(), X509_free}, .key = std::move(key)};
    X509* certificate = made.certificate.get();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), ++serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), terms.valid_from.count());
    X509_gmtime_adj(X509_getm_notAfter(certificate), terms.valid_until.count());
    X509_set_pubkey(certificate, made.key.get());
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(terms.name.c_str()), -1, -1,
                               0);
    X509* signer = issuer ? issuer->certificate.get() : certificate;
    X509_set_issuer_name(certificate, X509_get_subject_name(signer));

    X509V3_CTX context;
    X509V3_set_ctx(&context, signer, certificate, nullptr, nullptr, 0);
    extension_add(certificate, context, NID_basic_constraints,
                  terms.authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
    extension_add(certificate, context, NID_key_usage,
                  terms.authority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    extension_add(certificate, context, NID_subject_key_identifier, "hash");
    extension_add(certificate, context, NID_authority_key_identifier, "keyid");
    if (!terms.alt_name.empty()) {
        extension_add(certificate, context, NID_subject_alt_name, terms.alt_name);
    }
    EVP_PKEY* signing_key = issuer ? issuer->key.get() : made.key.get();
    const bool digestless = EVP_PKEY_get_base_id(signing_key) == EVP_PKEY_ED25519;
    X509_sign(certificate, signing_key, digestless ? nullptr : terms.digest());
    return made;
}

inline std::string pem_of(X509* certificate) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(bio, &bytes);
    std::string text(bytes, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

inline std::string der_of(X509* certificate) {
    unsigned char* bytes = nullptr;
    const int size = i2d_X509(certificate, &bytes);
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    OPENSSL_free(bytes);
    return text;
}

/// Locked with `passphrase` if it is not empty.
inline std::string pem_of(EVP_PKEY* key, const std::string& passphrase = {}) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (passphrase.empty()) {
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    } else {
        PEM_write_bio_PKCS8PrivateKey(bio, key, EVP_aes_256_cbc(), passphrase.data(),
                                      static_cast<int>(passphrase.size()), nullptr, nullptr);
    }
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(bio, &bytes);
    std::string text(bytes, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

/// A root, which clients trust, and an intermediate that it signed, which signs servers'
/// certificates.
struct TestAuthority {
    Signed root = certificate_sign(
        {.name = "Test Root", .authority = true, .valid_until = std::chrono::hours(24 * 3650)},
        test_key_make(KeyKind::p256), nullptr);
    Signed intermediate = certificate_sign({.name = "Test Intermediate",
                                            .authority = true,
                                            .valid_until = std::chrono::hours(24 * 1825)},
                                           test_key_make(KeyKind::p256), &root);

    /// For 127.0.0.1, signed by the intermediate.
    Signed server_sign(KeyKind kind, CertificateTerms terms = {}) const {
        if (terms.name.empty()) terms.name = "Test Server";
        if (terms.alt_name.empty()) terms.alt_name = "IP:127.0.0.1";
        return certificate_sign(terms, test_key_make(kind), &intermediate);
    }

    /// The server's certificate and the intermediate, as a host serves them.
    std::string chain_of(const Signed& server) const {
        return pem_of(server.certificate.get()) + pem_of(intermediate.certificate.get());
    }
};

/// A temporary folder of files, removed with the object.
class FileFolder {
public:
    FileFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kerfuffle-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    FileFolder(const FileFolder&) = delete;
    ~FileFolder() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }

    /// Writes the file, in place of any before, and returns its path.
    std::string write(const std::string& name, const std::string& contents) const {
        const std::string file = path(name);
        // A new file that is renamed over the old one, as renewal tools write theirs.
        const std::string written = file + ".new";
        std::ofstream(written, std::ios::binary) << contents;
        std::filesystem::rename(written, file);
        return file;
    }

    std::string path(const std::string& name) const { return path_ + "/" + name; }
    bool made() const { return !path_.empty(); }

private:
    std::string path_;
};

/// A server's certificate as a client test wants it.
struct ServerCertificate {
    /// What the certificate is for, as a subjectAltName.
    const char* subject = "IP:127.0.0.1";
    std::chrono::seconds valid_from = -std::chrono::hours(24);
    std::chrono::seconds valid_until = std::chrono::hours(24 * 30);
    /// Whether the file holds the intermediate after the server's own, as a full chain does.
    bool whole_chain = true;
    /// What the intermediate signs it with.
    const EVP_MD* (*digest)() = EVP_sha256;
};

struct ServerFiles {
    std::string certificate;  ///< PEM: the server's, then perhaps the intermediate
    std::string key;          ///< PEM
};

/// A test authority with its root in a file, for clients to trust, and servers' files on demand.
class Authority {
public:
    Authority() {
        if (!folder_.made()) return;
        root_file = folder_.write("root.pem", pem_of(authority_.root.certificate.get()));
        made = std::filesystem::exists(root_file);
    }

    /// A server's files, each time new ones.
    ServerFiles server_files(const ServerCertificate& wanted) const {
        const Signed server =
            authority_.server_sign(KeyKind::p256, {.alt_name = wanted.subject,
                                                   .valid_from = wanted.valid_from,
                                                   .valid_until = wanted.valid_until,
                                                   .digest = wanted.digest});
        const std::string stem = "server-" + std::to_string(++server_count_);
        return {.certificate = folder_.write(stem + "-chain.pem",
                                             wanted.whole_chain ? authority_.chain_of(server)
                                                                : pem_of(server.certificate.get())),
                .key = folder_.write(stem + "-key.pem", pem_of(server.key.get()))};
    }

    /// The root's certificate as OpenSSL looks for it in a folder: "<hash>.0".
    std::string hashed_name() const {
        char name[16];
        std::snprintf(name, sizeof name, "%08lx.0",
                      X509_subject_name_hash(authority_.root.certificate.get()));
        return name;
    }

    std::string root_file;  ///< PEM, which clients trust
    bool made = false;

private:
    TestAuthority authority_;
    FileFolder folder_;
    mutable int server_count_ = 0;
};
