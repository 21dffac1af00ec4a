/*
 * Loads a certificate chain and its private key from PEM files and judges whether they can be
 * served. `tls_files_read` first reads both files and looks for PEM in them, then parses them,
 * then matches the key with the certificate; the first fault fills `error` and ends the work. Only
 * a pair that passes all this gets the checks that add warnings, which use the certificate and the
 * key without testing for null. One of these has `tls_signature_cost` make and time real
 * signatures on the calling thread.
 */
#include "transport/detail/tls_files.hpp"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

namespace {

/// Far more than any chain of certificates; a larger file is not one, such as a device.
constexpr std::size_t max_file_size = std::size_t{1} << 20;
/// Signatures timed for a key's cost, of which the cheapest counts.
constexpr int signature_trials = 3;
constexpr std::string_view pem_begin = "-----BEGIN ";
// Only the tail of the marker, so that it matches "BEGIN PRIVATE KEY", "BEGIN RSA PRIVATE KEY" and
// "BEGIN ENCRYPTED PRIVATE KEY" alike.
constexpr std::string_view pem_key_end = "PRIVATE KEY-----";
constexpr std::string_view pem_certificate_begin = "-----BEGIN CERTIFICATE-----";
/// A DER file holds one ASN.1 SEQUENCE, whose tag is this byte.
constexpr unsigned char der_sequence = 0x30;

using OwnedBio = Owned<BIO, BIO_free>;

/// Whichever file is at fault, in the words that name it.
struct FileRole {
    std::string_view kind;  ///< "certificate file" or "key file"
    // The `openssl` subcommand that turns this kind of file from DER into PEM: "x509" or "pkey".
    std::string_view der_converter;
    // A reference, so the string must outlive the role.
    const std::string& path;

    std::string named() const { return "The " + std::string(kind) + " " + path; }
};

/// A passphrase is never asked for: saying so is the answer.
int passphrase_refuse(char*, int, int, void* asked) {
    // `asked` is the last argument of the PEM reader's call: `key_read` passes a flag,
    // `certificates_read` null. Without a callback OpenSSL would prompt on the terminal and wait
    // there.
    if (asked) *static_cast<bool*>(asked) = true;
    return -1;
}

std::string errno_text(int error) {
    return std::strerror(error);
}

/// The file's bytes; on failure, empty with `error` set. Only a regular file is read: a FIFO or a
/// device could keep the loop waiting, and with it every game.
std::string file_read(const FileRole& role, std::string& error) {
    // O_NONBLOCK lets the open of a FIFO that has no writer return at once, before `fstat` can
    // tell what it is. O_NOCTTY keeps a terminal named by mistake from becoming the process's
    // controlling one.
    const int descriptor = open(role.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        const int cause = errno;
        error = role.named() +
                (cause == ENOENT ? " was not found" : " cannot be read: " + errno_text(cause));
        return {};
    }
    const Owned<std::FILE, fclose> file(fdopen(descriptor, "rb"));
    if (!file) {
        // Kept before `close`, which may change errno. Only here is the descriptor closed by hand:
        // once `fdopen` succeeds, the stream owns it.
        const int cause = errno;
        close(descriptor);
        error = role.named() + " cannot be read: " + errno_text(cause);
        return {};
    }
    struct stat status {};
    // Asks about the open descriptor rather than the path, so that what is checked is what is then
    // read.
    if (fstat(descriptor, &status) != 0) {
        const int cause = errno;
        error = role.named() + " cannot be read: " + errno_text(cause);
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        const char* kind = S_ISDIR(status.st_mode)    ? " is a directory"
                           : S_ISFIFO(status.st_mode) ? " is a pipe"
                                                      : " is not a regular file";
        error = role.named() + kind + ", not a PEM file";
        return {};
    }
    // One byte more than the limit tells a file that just fits from one that is too large: exactly
    // 1 MiB gives a count of 1048576 and passes, anything longer gives 1048577 and is refused
    // without reading on.
    std::string bytes(max_file_size + 1, '\0');
    const std::size_t count = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get())) {
        const int cause = errno;
        error = role.named() + " cannot be read: " + errno_text(cause);
        return {};
    }
    if (count > max_file_size) {
        error = role.named() + " is too large to be one (over 1 MiB)";
        return {};
    }
    bytes.resize(count);
    return bytes;
}

bool blank(std::string_view bytes) {
    // True for no bytes at all too, so `pem_check` may call `front()` on whatever is not blank.
    return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

/// Whether the bytes can hold what is looked for in PEM; otherwise `error` says why not.
bool pem_check(const FileRole& role, std::string_view bytes, std::string& error) {
    if (blank(bytes)) {
        error = role.named() + " is empty";
    } else if (bytes.find(pem_begin) == std::string_view::npos) {
        error = role.named() + " is not PEM, the text form whose blocks begin with \"-----BEGIN\"";
        if (static_cast<unsigned char>(bytes.front()) == der_sequence) {
            error += ": it looks like DER, the binary form, which `openssl " +
                     std::string(role.der_converter) + " -inform DER -in " + role.path +
                     " -out FILE.pem` turns into PEM";
        }
    }
    // Relies on `error` being empty at the call, which `tls_files_read` ensures by returning at
    // the first fault.
    return error.empty();
}

OwnedBio bio_of(std::string_view bytes) {
    // The BIO reads the bytes in place, so they must outlive it. The size fits an int because
    // `file_read` lets through 1 MiB at most.
    return OwnedBio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

/// Whether OpenSSL's last error is that no more PEM blocks of the kind were found.
bool at_end_of_pem() {
    // The PEM readers report a plain end of input as an error too, this one. The queue must be
    // emptied before the read, or an older error could be taken for its result.
    const unsigned long code = ERR_peek_last_error();
    return ERR_GET_LIB(code) == ERR_LIB_PEM && ERR_GET_REASON(code) == PEM_R_NO_START_LINE;
}

void certificates_read(const FileRole& role, std::string_view bytes, TlsFiles& files) {
    const OwnedBio bio = bio_of(bytes);
    ERR_clear_error();
    // The AUX reader also takes a block marked "TRUSTED CERTIFICATE".
    files.certificate.reset(PEM_read_bio_X509_AUX(bio.get(), nullptr, passphrase_refuse, nullptr));
    if (!files.certificate) {
        if (!at_end_of_pem()) {
            files.error = role.named() + " holds a damaged certificate";
        } else if (bytes.find(pem_key_end) != std::string_view::npos) {
            files.error = role.named() +
                          " holds a private key but no certificate: are the certificate and "
                          "the key the wrong way round?";
        } else {
            files.error = role.named() + " holds no certificate";
        }
        ERR_clear_error();
        return;
    }
    // The same BIO goes on where the first read stopped, so the chain keeps the file's order. The
    // reader passes over blocks of other kinds, such as a key in the same file. Each certificate
    // it returns is ours to free, hence the owning element.
    while (X509* next = PEM_read_bio_X509(bio.get(), nullptr, passphrase_refuse, nullptr)) {
        files.chain.emplace_back(next);
    }
    // The loop ends alike at the end of the file and at a bad block; only the error tells them
    // apart. Without this test a damaged link would be dropped and a chain cut short would be
    // sent.
    if (!at_end_of_pem()) {
        files.error = role.named() + " holds a damaged certificate after the first";
    }
    // Even a good file leaves the end-of-input error behind, which a later look at the queue would
    // take for its own.
    ERR_clear_error();
}

void key_read(const FileRole& role, std::string_view bytes, TlsFiles& files) {
    const OwnedBio bio = bio_of(bytes);
    bool passphrase_asked = false;
    ERR_clear_error();
    files.key.reset(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, passphrase_refuse, &passphrase_asked));
    if (files.key) return;
    // Comes before the test for damage, since a refused passphrase fails the read as well and
    // `at_end_of_pem` cannot tell the two apart.
    if (passphrase_asked) {
        files.error = role.named() +
                      " is locked with a passphrase, which the server does not ask for: save the "
                      "key without one (`openssl pkey -in " +
                      role.path + " -out FILE.pem`) and let nobody else read that file";
    } else if (!at_end_of_pem()) {
        files.error = role.named() + " holds a damaged private key";
    } else if (bytes.find(pem_certificate_begin) != std::string_view::npos) {
        files.error = role.named() +
                      " holds a certificate but no private key: are the certificate and the key "
                      "the wrong way round?";
    } else {
        files.error = role.named() + " holds no private key";
    }
    ERR_clear_error();
}

std::string time_text(const ASN1_TIME* time) {
    std::tm parts{};
    if (!ASN1_TIME_to_tm(time, &parts)) return "an unreadable date";
    // The sample text sets the size: 20 characters and the terminator. ASN.1 years have four
    // digits at most, so a date fits.
    char text[sizeof "2000-01-01 00:00 UTC"] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
    return text;
}

std::string name_text(const X509_NAME* name) {
    const OwnedBio bio(BIO_new(BIO_s_mem()));
    X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253);
    char* bytes = nullptr;
    // `bytes` points into the BIO's own memory, so the text is copied into the string before `bio`
    // is freed.
    const long size = BIO_get_mem_data(bio.get(), &bytes);
    return std::string(bytes, static_cast<std::size_t>(std::max(size, 0L)));
}

void dates_check(const std::string& certificate_file, TlsFiles& files) {
    const ASN1_TIME* not_before = X509_get0_notBefore(files.certificate.get());
    const ASN1_TIME* not_after = X509_get0_notAfter(files.certificate.get());
    // The comparison is negative for a time that has passed, positive for one to come, and 0 for a
    // date that cannot be read, which therefore adds no warning here.
    if (X509_cmp_current_time(not_after) < 0) {
        files.warnings.push_back("Warning: the certificate in " + certificate_file +
                                 " expired on " + time_text(not_after) +
                                 ", and clients refuse it: renew it, and send the server SIGHUP");
    } else if (X509_cmp_current_time(not_before) > 0) {
        files.warnings.push_back("Warning: the certificate in " + certificate_file +
                                 " is valid only from " + time_text(not_before) +
                                 ", and clients refuse it until then (or is this machine's clock "
                                 "wrong?)");
    }
}

/// A certificate that its own key signed needs no other; any other needs its issuer, which
/// clients do not look for themselves.
void issuer_check(const std::string& certificate_file, TlsFiles& files) {
    X509* own = files.certificate.get();
    // Compares names and key identifiers, among other things, but does not verify a signature.
    if (X509_check_issued(own, own) == X509_V_OK) return;
    // The issuer may stand anywhere in the chain, and only the first link is looked for: a
    // certificate followed by its intermediate passes, whether or not the intermediate's own
    // issuer is there.
    if (std::ranges::any_of(files.chain, [&](const OwnedCertificate& other) {
            return X509_check_issued(other.get(), own) == X509_V_OK;
        })) {
        return;
    }
    files.warnings.push_back(
        "Warning: the certificate file " + certificate_file +
        " holds the server's certificate without the one that issued it (" +
        name_text(X509_get_issuer_name(own)) +
        "), and clients refuse it: give the full chain, the file often named fullchain.pem "
        "rather than cert.pem");
}

void key_kind_check(const std::string& key_file, TlsFiles& files) {
    const int kind = EVP_PKEY_get_base_id(files.key.get());
    if (kind != EVP_PKEY_ED25519 && kind != EVP_PKEY_ED448) return;
    files.warnings.push_back("Warning: the key in " + key_file + " is " +
                             (kind == EVP_PKEY_ED25519 ? "Ed25519" : "Ed448") +
                             ", which the game takes but web browsers refuse: an ECDSA P-256 key "
                             "works with both");
}

std::string milliseconds_text(std::chrono::microseconds time) {
    char text[32] = {};
    // 2345 microseconds become "2.3 ms".
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(time.count()) / 1000.0);
    return text;
}

void cost_check(const std::string& key_file, TlsFiles& files) {
    const std::chrono::microseconds cost = tls_signature_cost(files.key.get());
    // A cost of exactly 2000 microseconds still passes, and so does the zero that stands for a
    // failed trial.
    if (cost <= tls_slow_signature) return;
    files.warnings.push_back(
        "Warning: a signature with the key in " + key_file + " takes " + milliseconds_text(cost) +
        ", and every TLS handshake makes one on the loop that runs the games: an ECDSA P-256 key "
        "takes under 0.1 ms, an RSA-2048 key about 1 ms");
}

}  // namespace

TlsFiles tls_files_read(const std::string& certificate_file, const std::string& key_file) {
    const FileRole certificate_role{
        .kind = "certificate file", .der_converter = "x509", .path = certificate_file};
    const FileRole key_role{.kind = "key file", .der_converter = "pkey", .path = key_file};
    TlsFiles files;

    // Failure is told by `error`, not by empty bytes: an empty file is read without error, and
    // `pem_check` then reports it.
    const std::string certificate_bytes = file_read(certificate_role, files.error);
    if (!files.error.empty() || !pem_check(certificate_role, certificate_bytes, files.error)) {
        return files;
    }
    const std::string key_bytes = file_read(key_role, files.error);
    if (!files.error.empty() || !pem_check(key_role, key_bytes, files.error)) return files;

    certificates_read(certificate_role, certificate_bytes, files);
    if (!files.error.empty()) return files;
    key_read(key_role, key_bytes, files);
    if (!files.error.empty()) return files;
    // Compares the certificate's public key with the public part of the private key, so both must
    // have been read by now.
    if (X509_check_private_key(files.certificate.get(), files.key.get()) != 1) {
        ERR_clear_error();
        files.error =
            key_role.named() + " is not the key of the certificate in " + certificate_file;
        // By now `files` holds a certificate and a key despite the fault, so a caller must go by
        // `error`, not by whether they are set.
        return files;
    }

    dates_check(certificate_file, files);
    issuer_check(certificate_file, files);
    key_kind_check(key_file, files);
    cost_check(key_file, files);
    return files;
}

std::chrono::microseconds tls_signature_cost(EVP_PKEY* key) {
    const int kind = EVP_PKEY_get_base_id(key);
    // These sign the message itself, without a digest of it.
    const EVP_MD* digest =
        kind == EVP_PKEY_ED25519 || kind == EVP_PKEY_ED448 ? nullptr : EVP_sha256();
    constexpr std::string_view message = "what a handshake signs";
    auto cheapest = std::chrono::microseconds::max();
    for (int trial = 0; trial < signature_trials; ++trial) {
        const Owned<EVP_MD_CTX, EVP_MD_CTX_free> signing(EVP_MD_CTX_new());
        // Room for the largest signature that the key can make. An ECDSA signature is often a
        // little shorter, and `EVP_DigestSign` puts the true length in `size`.
        std::vector<unsigned char> signature(static_cast<std::size_t>(EVP_PKEY_get_size(key)));
        std::size_t size = signature.size();
        // The context and the buffer are allocated before the clock starts, so they do not count;
        // setting up the signature does.
        const auto start = std::chrono::steady_clock::now();
        const bool signed_it =
            signing && EVP_DigestSignInit(signing.get(), nullptr, digest, nullptr, key) == 1 &&
            EVP_DigestSign(signing.get(), signature.data(), &size,
                           reinterpret_cast<const unsigned char*>(message.data()),
                           message.size()) == 1;
        const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        ERR_clear_error();
        // Zero counts as cheap in `cost_check`, so a key that cannot sign this way gets no warning
        // about its cost.
        if (!signed_it) return std::chrono::microseconds::zero();
        // Trials of 2600 and then 1900 microseconds stop at the second and give 1900; trials of
        // 5000, 4800 and 4900 run to the end and give 4800.
        cheapest = std::min(cheapest, spent);
        // A cheap key costs one signature; only a dear one is timed again.
        if (cheapest <= tls_slow_signature) break;
    }
    return cheapest;
}
