// GLib asks a `GTlsDatabase` whether a chain is to be trusted, and which of its faults it has;
// this one asks OpenSSL's store. The question comes on the thread of the loop that opens the
// connection, where the store is made too. The system's authorities take some 25 ms to read, too
// long to spend on every connection, so a store is kept for the process and made again only when
// the files that it is read from are named otherwise or have changed.

#include "transport/detail/tls_trust.hpp"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

struct FaultWords {
    GTlsCertificateFlags fault;
    std::string_view words;  ///< after "The certificate"
};

/// Of several faults the first is told: a line of the game's menu has room for one, and the host
/// who mends it will hear of the next.
constexpr std::array<FaultWords, 7> fault_words = {{
    {.fault = G_TLS_CERTIFICATE_BAD_IDENTITY, .words = "is for another name"},
    {.fault = G_TLS_CERTIFICATE_UNKNOWN_CA, .words = "is signed by an authority not trusted here"},
    {.fault = G_TLS_CERTIFICATE_EXPIRED, .words = "has expired"},
    {.fault = G_TLS_CERTIFICATE_NOT_ACTIVATED, .words = "is not valid yet"},
    {.fault = G_TLS_CERTIFICATE_REVOKED, .words = "was revoked"},
    {.fault = G_TLS_CERTIFICATE_INSECURE, .words = "uses weak cryptography"},
    {.fault = G_TLS_CERTIFICATE_GENERIC_ERROR, .words = "was refused"},
}};

GTlsCertificateFlags fault_of(int verify_error) {
    switch (verify_error) {
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH: return G_TLS_CERTIFICATE_BAD_IDENTITY;
        // A chain without its intermediate ends in one of these too.
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_UNTRUSTED: return G_TLS_CERTIFICATE_UNKNOWN_CA;
        case X509_V_ERR_CERT_HAS_EXPIRED: return G_TLS_CERTIFICATE_EXPIRED;
        case X509_V_ERR_CERT_NOT_YET_VALID: return G_TLS_CERTIFICATE_NOT_ACTIVATED;
        case X509_V_ERR_CERT_REVOKED: return G_TLS_CERTIFICATE_REVOKED;
        case X509_V_ERR_EE_KEY_TOO_SMALL:
        case X509_V_ERR_CA_KEY_TOO_SMALL:
        case X509_V_ERR_CA_MD_TOO_WEAK: return G_TLS_CERTIFICATE_INSECURE;
        default: return G_TLS_CERTIFICATE_GENERIC_ERROR;
    }
}

using OwnedX509 = Owned<X509, X509_free>;

/// Not the certificates in it, which are owned apart.
void x509_stack_free(STACK_OF(X509) * stack) {
    sk_X509_free(stack);
}

struct X509Chain {
    Owned<STACK_OF(X509), x509_stack_free> untrusted{sk_X509_new_null()};
    std::vector<OwnedX509> certificates;  ///< the server's own first
};

/// More than any server sends, and an end to a chain that the server's certificates make a circle.
constexpr std::size_t max_chain_length = 16;

/// The chain as the server sent it. Empty if a part of it is not a certificate.
X509Chain x509_chain(GTlsCertificate* chain) {
    X509Chain converted;
    for (GTlsCertificate* link = chain; link && converted.certificates.size() < max_chain_length;
         link = g_tls_certificate_get_issuer(link)) {
        GByteArray* der = nullptr;
        g_object_get(link, "certificate", &der, nullptr);
        if (!der) return {};
        const unsigned char* bytes = der->data;
        OwnedX509 certificate(d2i_X509(nullptr, &bytes, static_cast<long>(der->len)));
        g_byte_array_unref(der);
        if (!certificate) return {};
        if (!converted.certificates.empty())
            sk_X509_push(converted.untrusted.get(), certificate.get());
        converted.certificates.push_back(std::move(certificate));
    }
    return converted;
}

/// The name or address that the certificate must be for. Empty where GLib names none.
std::string identity_text(GSocketConnectable* identity) {
    if (G_IS_NETWORK_ADDRESS(identity)) {
        const char* host = g_network_address_get_hostname(G_NETWORK_ADDRESS(identity));
        return host ? host : "";
    }
    if (G_IS_NETWORK_SERVICE(identity)) {
        const char* domain = g_network_service_get_domain(G_NETWORK_SERVICE(identity));
        return domain ? domain : "";
    }
    if (G_IS_INET_SOCKET_ADDRESS(identity)) {
        GInetAddress* address = g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(identity));
        const OwnedText text(g_inet_address_to_string(address));
        return text.get();
    }
    return {};
}

bool identity_set(X509_VERIFY_PARAM* parameters, const std::string& identity) {
    if (g_hostname_is_ip_address(identity.c_str())) {
        return X509_VERIFY_PARAM_set1_ip_asc(parameters, identity.c_str()) == 1;
    }
    X509_VERIFY_PARAM_set_hostflags(parameters, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return X509_VERIFY_PARAM_set1_host(parameters, identity.c_str(), identity.size()) == 1;
}

/// Refuses the signatures of SHA-1 and MD5 and keys of less than 80 bits' strength.
constexpr int minimum_auth_level = 1;

/// Goes on past each fault, to gather them all.
int fault_gather(int passed, X509_STORE_CTX* context) {
    if (passed == 0) {
        auto& faults = *static_cast<unsigned*>(X509_STORE_CTX_get_app_data(context));
        faults |= fault_of(X509_STORE_CTX_get_error(context));
    }
    return 1;
}

}  // namespace

// The GObject type, in GLib's own shape.
struct TrustDatabase {
    GTlsDatabase parent;
    X509_STORE* store;  ///< a reference of its own; the store may be shared by several databases
};

struct TrustDatabaseClass {
    GTlsDatabaseClass parent_class;
};

G_DEFINE_TYPE(TrustDatabase, trust_database, G_TYPE_TLS_DATABASE)

namespace {

using OwnedStore = Owned<X509_STORE, X509_STORE_free>;

/// What a store is read from, and the state of its file, which changes when the file does.
std::string store_source(const std::string& file, const std::string& folders) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0) status = {};
    return file + '\n' + folders + '\n' + std::to_string(status.st_dev) + ':' +
           std::to_string(status.st_ino) + ':' + std::to_string(status.st_size) + ':' +
           std::to_string(status.st_mtim.tv_sec) + '.' + std::to_string(status.st_mtim.tv_nsec);
}

std::string variable_or(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value ? value : otherwise;
}

/// The store last made of a named file, and the one of the system's, each with its source.
struct KeptStores {
    std::mutex lock;
    std::string named_source;
    OwnedStore named;
    std::string system_source;
    OwnedStore system;
};

KeptStores& kept_stores() {
    // Never freed, so that it outlives OpenSSL's cleanup at exit.
    static auto* const kept = new KeptStores;
    return *kept;
}

/// A reference to the store of `source`, from `kept` while its source is the same, otherwise
/// made by `make` and kept. None if it can't be made.
template <typename Make>
OwnedStore store_kept(std::string& kept_source, OwnedStore& kept, const std::string& source,
                      const Make& make) {
    if (!kept || kept_source != source) {
        OwnedStore made(X509_STORE_new());
        const bool loaded = made && make(made.get());
        ERR_clear_error();
        if (!loaded) return {};
        kept = std::move(made);
        kept_source = source;
    }
    X509_STORE_up_ref(kept.get());
    return OwnedStore(kept.get());
}

OwnedStore store_for(const std::string& trust_file) {
    KeptStores& stores = kept_stores();
    const std::scoped_lock held(stores.lock);
    if (!trust_file.empty()) {
        return store_kept(stores.named_source, stores.named, store_source(trust_file, {}),
                          [&](X509_STORE* store) {
                              return X509_STORE_load_file(store, trust_file.c_str()) == 1;
                          });
    }
    // Where X509_STORE_set_default_paths reads; it fails on none of them.
    const std::string source =
        store_source(variable_or(X509_get_default_cert_file_env(), X509_get_default_cert_file()),
                     variable_or(X509_get_default_cert_dir_env(), X509_get_default_cert_dir()));
    return store_kept(stores.system_source, stores.system, source, [](X509_STORE* store) {
        X509_STORE_set_default_paths(store);
        return true;
    });
}

GTlsCertificateFlags chain_verify(GTlsDatabase* database, GTlsCertificate* chain,
                                  const char* purpose, GSocketConnectable* identity,
                                  GTlsInteraction*, GTlsDatabaseVerifyFlags, GCancellable*,
                                  GError**) {
    X509Chain converted = x509_chain(chain);
    if (converted.certificates.empty()) return G_TLS_CERTIFICATE_GENERIC_ERROR;

    unsigned faults = 0;
    const Owned<X509_STORE_CTX, X509_STORE_CTX_free> context(X509_STORE_CTX_new());
    X509_STORE* store = reinterpret_cast<TrustDatabase*>(database)->store;
    if (!store || !context ||
        X509_STORE_CTX_init(context.get(), store, converted.certificates[0].get(),
                            converted.untrusted.get()) != 1) {
        ERR_clear_error();
        return G_TLS_CERTIFICATE_GENERIC_ERROR;
    }
    const bool for_server = g_strcmp0(purpose, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER) == 0;
    X509_STORE_CTX_set_purpose(context.get(),
                               for_server ? X509_PURPOSE_SSL_SERVER : X509_PURPOSE_SSL_CLIENT);
    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_auth_level(parameters, minimum_auth_level);
    // A certificate is for no name that can't be told.
    const std::string name = identity_text(identity);
    if (name.empty() || !identity_set(parameters, name)) faults |= G_TLS_CERTIFICATE_BAD_IDENTITY;
    X509_STORE_CTX_set_app_data(context.get(), &faults);
    X509_STORE_CTX_set_verify_cb(context.get(), fault_gather);
    if (X509_verify_cert(context.get()) != 1) faults |= G_TLS_CERTIFICATE_GENERIC_ERROR;
    ERR_clear_error();
    return static_cast<GTlsCertificateFlags>(faults);
}

}  // namespace

static void trust_database_finalize(GObject* object) {
    X509_STORE_free(reinterpret_cast<TrustDatabase*>(object)->store);
    G_OBJECT_CLASS(trust_database_parent_class)->finalize(object);
}

static void trust_database_class_init(TrustDatabaseClass* type) {
    G_OBJECT_CLASS(type)->finalize = trust_database_finalize;
    G_TLS_DATABASE_CLASS(type)->verify_chain = chain_verify;
}

static void trust_database_init(TrustDatabase* database) {
    database->store = nullptr;
}

Ref<GTlsDatabase> tls_trust_create(const std::string& trust_file, std::string& error) {
    OwnedStore store = store_for(trust_file);
    if (!store) {
        error = trust_file.empty() ? "The system's trusted certificates can't be read"
                                   : "The trusted certificates can't be read";
        return {};
    }
    auto* database = static_cast<TrustDatabase*>(g_object_new(trust_database_get_type(), nullptr));
    database->store = store.release();
    return Ref<GTlsDatabase>(G_TLS_DATABASE(database));
}

std::string certificate_refusal_text(GTlsCertificateFlags faults) {
    auto told = std::ranges::find_if(
        fault_words, [&](const FaultWords& entry) { return (faults & entry.fault) != 0; });
    if (told == fault_words.end()) told = std::prev(fault_words.end());
    return "The certificate " + std::string(told->words);
}
