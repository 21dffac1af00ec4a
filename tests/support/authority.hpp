// Certificates as hosts have them: an authority of the test's own, the intermediate that it signs,
// and servers' certificates that the intermediate signs, made with OpenSSL as files for one test
// and removed afterwards.
//
//     const Authority authority;
//     const ServerFiles files = authority.server_files({.valid_until = -days});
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
#include <memory>
#include <string>
#include <utility>

struct ServerCertificate {
    /// What the certificate is for, as a subjectAltName.
    const char* subject = "IP:127.0.0.1";
    /// From now; the past is negative.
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

class Authority {
public:
    Authority() {
        if (!mkdtemp(folder_.data())) return;
        root_key_ = key_make();
        root_ = certificate_make({.name = "Test Root", .key = root_key_.get(), .authority = true});
        intermediate_key_ = key_make();
        intermediate_ = certificate_make({.name = "Test Intermediate",
                                          .key = intermediate_key_.get(),
                                          .issuer = root_.get(),
                                          .issuer_key = root_key_.get(),
                                          .authority = true});
        root_file = folder_ + "/root.pem";
        made = pem_write(root_file, {root_.get()});
    }
    Authority(const Authority&) = delete;
    ~Authority() { std::filesystem::remove_all(folder_); }

    /// A server's files, each time new ones.
    ServerFiles server_files(const ServerCertificate& wanted) const {
        const std::string stem = folder_ + "/server-" + std::to_string(++server_count_);
        const Key key = key_make();
        const Certificate own = certificate_make({.name = "Test Server",
                                                  .key = key.get(),
                                                  .issuer = intermediate_.get(),
                                                  .issuer_key = intermediate_key_.get(),
                                                  .subject = wanted.subject,
                                                  .valid_from = wanted.valid_from,
                                                  .valid_until = wanted.valid_until,
                                                  .digest = wanted.digest});
        ServerFiles files{.certificate = stem + "-chain.pem", .key = stem + "-key.pem"};
        const bool written =
            pem_write(files.certificate,
                      {own.get(), wanted.whole_chain ? intermediate_.get() : nullptr}) &&
            key_write(files.key, key.get());
        return written ? files : ServerFiles{};
    }

    /// The root's certificate as OpenSSL looks for it in a folder: "<hash>.0".
    std::string hashed_name() const {
        char name[16];
        std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(root_.get()));
        return name;
    }

    std::string root_file;  ///< PEM, which clients trust
    bool made = false;

private:
    using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
    using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

    struct Making {
        const char* name = "";
        EVP_PKEY* key = nullptr;
        X509* issuer = nullptr;  ///< none for a root, which signs itself
        EVP_PKEY* issuer_key = nullptr;
        bool authority = false;
        std::string subject;  ///< for a server
        std::chrono::seconds valid_from = -std::chrono::hours(24);
        std::chrono::seconds valid_until = std::chrono::hours(24 * 365);
        const EVP_MD* (*digest)() = EVP_sha256;
    };

    static Key key_make() { return {EVP_EC_gen("P-256"), EVP_PKEY_free}; }

    static void extension_add(X509* certificate, X509V3_CTX* context, const char* name,
                              const std::string& value) {
        X509_EXTENSION* extension = X509V3_EXT_conf(nullptr, context, name, value.c_str());
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }

    Certificate certificate_make(const Making& making) const {
        Certificate certificate(X509_new(), X509_free);
        X509* made = certificate.get();
        X509_set_version(made, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(made), ++serial_);
        X509_gmtime_adj(X509_getm_notBefore(made), making.valid_from.count());
        X509_gmtime_adj(X509_getm_notAfter(made), making.valid_until.count());
        X509_set_pubkey(made, making.key);
        X509_NAME* name = X509_get_subject_name(made);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(making.name), -1, -1, 0);
        X509* issuer = making.issuer ? making.issuer : made;
        X509_set_issuer_name(made, X509_get_subject_name(issuer));

        X509V3_CTX context;
        X509V3_set_ctx(&context, issuer, made, nullptr, nullptr, 0);
        extension_add(made, &context, "subjectKeyIdentifier", "hash");
        extension_add(made, &context, "authorityKeyIdentifier", "keyid:always");
        if (making.authority) {
            extension_add(made, &context, "basicConstraints", "critical,CA:TRUE");
            extension_add(made, &context, "keyUsage", "critical,keyCertSign,cRLSign");
        } else {
            extension_add(made, &context, "basicConstraints", "critical,CA:FALSE");
            extension_add(made, &context, "keyUsage", "critical,digitalSignature");
            extension_add(made, &context, "extendedKeyUsage", "serverAuth");
            extension_add(made, &context, "subjectAltName", making.subject);
        }
        X509_sign(made, making.issuer_key ? making.issuer_key : making.key, making.digest());
        return certificate;
    }

    static bool pem_write(const std::string& path, std::initializer_list<X509*> certificates) {
        FILE* file = std::fopen(path.c_str(), "w");
        if (!file) return false;
        bool written = true;
        for (X509* certificate : certificates) {
            if (certificate) written = written && PEM_write_X509(file, certificate) == 1;
        }
        return std::fclose(file) == 0 && written;
    }

    static bool key_write(const std::string& path, EVP_PKEY* key) {
        FILE* file = std::fopen(path.c_str(), "w");
        if (!file) return false;
        const bool written =
            PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        return std::fclose(file) == 0 && written;
    }

    std::string folder_ = (std::filesystem::temp_directory_path() / "kerfuffle-XXXXXX").string();
    Key root_key_{nullptr, EVP_PKEY_free};
    Certificate root_{nullptr, X509_free};
    Key intermediate_key_{nullptr, EVP_PKEY_free};
    Certificate intermediate_{nullptr, X509_free};
    mutable int server_count_ = 0;
    mutable long serial_ = 0;
};
