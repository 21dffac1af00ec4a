// GLib asks a `GTlsDatabase` whether a chain is to be trusted, and which of its faults it has;
// this one asks OpenSSL's store. The question comes on GLib's handshake thread, which is the only
// one to read the store once it is made.

#include "transport/detail/tls_trust.hpp"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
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
        return g_network_address_get_hostname(G_NETWORK_ADDRESS(identity));
    }
    if (G_IS_NETWORK_SERVICE(identity)) {
        return g_network_service_get_domain(G_NETWORK_SERVICE(identity));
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
    X509_STORE* store;
    /// Set once `store` may be used. The system's authorities take some 25 ms to read, too long
    /// for the loop, so they are read on the handshake's thread when they are first wanted.
    gsize store_ready;
};

struct TrustDatabaseClass {
    GTlsDatabaseClass parent_class;
};

G_DEFINE_TYPE(TrustDatabase, trust_database, G_TYPE_TLS_DATABASE)

namespace {

X509_STORE* store_of(TrustDatabase* database) {
    if (g_once_init_enter(&database->store_ready)) {
        if (!database->store) {
            database->store = X509_STORE_new();
            if (database->store) X509_STORE_set_default_paths(database->store);
            ERR_clear_error();
        }
        g_once_init_leave(&database->store_ready, 1);
    }
    return database->store;
}

GTlsCertificateFlags chain_verify(GTlsDatabase* database, GTlsCertificate* chain,
                                  const char* purpose, GSocketConnectable* identity,
                                  GTlsInteraction*, GTlsDatabaseVerifyFlags, GCancellable*,
                                  GError**) {
    X509Chain converted = x509_chain(chain);
    if (converted.certificates.empty()) return G_TLS_CERTIFICATE_GENERIC_ERROR;

    unsigned faults = 0;
    const Owned<X509_STORE_CTX, X509_STORE_CTX_free> context(X509_STORE_CTX_new());
    X509_STORE* store = store_of(reinterpret_cast<TrustDatabase*>(database));
    if (!store || !context ||
        X509_STORE_CTX_init(context.get(), store, converted.certificates[0].get(),
                            converted.untrusted.get()) != 1) {
        ERR_clear_error();
        return G_TLS_CERTIFICATE_GENERIC_ERROR;
    }
    const bool for_server = g_strcmp0(purpose, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER) == 0;
    X509_STORE_CTX_set_purpose(context.get(),
                               for_server ? X509_PURPOSE_SSL_SERVER : X509_PURPOSE_SSL_CLIENT);
    const std::string name = identity_text(identity);
    if (!name.empty() && !identity_set(X509_STORE_CTX_get0_param(context.get()), name)) {
        faults |= G_TLS_CERTIFICATE_BAD_IDENTITY;
    }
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
    database->store_ready = 0;
}

Ref<GTlsDatabase> tls_trust_create(const std::string& trust_file, std::string& error) {
    Owned<X509_STORE, X509_STORE_free> store;
    if (!trust_file.empty()) {
        store.reset(X509_STORE_new());
        const bool loaded = store && X509_STORE_load_file(store.get(), trust_file.c_str()) == 1;
        ERR_clear_error();
        if (!loaded) {
            error = "The trusted certificates can't be read";
            return {};
        }
    }
    auto* database = static_cast<TrustDatabase*>(g_object_new(trust_database_get_type(), nullptr));
    database->store = store.release();
    return Ref<GTlsDatabase>(G_TLS_DATABASE(database));
}

std::string certificate_refusal_text(GTlsCertificateFlags faults) {
    const auto* told = std::ranges::find_if(
        fault_words, [&](const FaultWords& entry) { return (faults & entry.fault) != 0; });
    if (told == fault_words.end()) told = &fault_words.back();
    return "The certificate " + std::string(told->words);
}
