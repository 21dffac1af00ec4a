// What a TLS listener with an RSA or an ECDSA key agrees to: in TLS 1.2 a key exchange with forward
// secrecy and an authenticated cipher only, as web servers' usual profile has it; TLS 1.3 as it is.
// A caller that offers nothing else is told so, and the reason is given to the host.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "support/authority.hpp"
#include "support/tls_client.hpp"
#include "transport/web_socket.hpp"

namespace {

struct SuiteCase {
    const char* suite;
    bool taken;
};

constexpr SuiteCase tls12_rsa_cases[] = {
    {.suite = "ECDHE-RSA-AES128-GCM-SHA256", .taken = true},
    {.suite = "ECDHE-RSA-AES256-GCM-SHA384", .taken = true},
    {.suite = "ECDHE-RSA-CHACHA20-POLY1305", .taken = true},
    // Without forward secrecy.
    {.suite = "AES128-GCM-SHA256", .taken = false},
    {.suite = "AES256-GCM-SHA384", .taken = false},
    // CBC, whose padding has been an oracle again and again.
    {.suite = "AES128-SHA", .taken = false},
    {.suite = "AES256-SHA256", .taken = false},
    {.suite = "ECDHE-RSA-AES128-SHA", .taken = false},
    {.suite = "ECDHE-RSA-AES128-SHA256", .taken = false},
    {.suite = "ECDHE-RSA-AES256-SHA384", .taken = false},
};

constexpr SuiteCase tls12_ecdsa_cases[] = {
    {.suite = "ECDHE-ECDSA-AES128-GCM-SHA256", .taken = true},
    {.suite = "ECDHE-ECDSA-AES256-GCM-SHA384", .taken = true},
    {.suite = "ECDHE-ECDSA-CHACHA20-POLY1305", .taken = true},
    {.suite = "ECDHE-ECDSA-AES128-SHA", .taken = false},
    {.suite = "ECDHE-ECDSA-AES128-SHA256", .taken = false},
    {.suite = "ECDHE-ECDSA-AES256-SHA384", .taken = false},
};

struct KeyCase {
    const char* name;
    KeyKind kind;
    std::span<const SuiteCase> tls12;
};

const KeyCase key_cases[] = {
    {.name = "RSA-2048", .kind = KeyKind::rsa2048, .tls12 = tls12_rsa_cases},
    {.name = "P-256", .kind = KeyKind::p256, .tls12 = tls12_ecdsa_cases},
};

constexpr const char* tls13_suites[] = {"TLS_AES_128_GCM_SHA256", "TLS_AES_256_GCM_SHA384",
                                        "TLS_CHACHA20_POLY1305_SHA256"};

TEST(TlsListenerSuites, Tls12TakesOnlyEcdheWithGcmOrChaChaAndTls13TakesItsOwn) {
    const TestAuthority authority;
    for (const KeyCase& key_case : key_cases) {
        SCOPED_TRACE(key_case.name);
        const Signed served = authority.server_sign(key_case.kind);
        const FileFolder folder;
        std::mutex failures_lock;
        std::vector<std::string> failures;
        ListenerConfig config{
            .certificate_file = folder.write("fullchain.pem", authority.chain_of(served)),
            .key_file = folder.write("privkey.pem", pem_of(served.key.get())),
            .on_handshake_failure =
                [&](const std::string&, const std::string& reason) {
                    const std::lock_guard lock(failures_lock);
                    failures.push_back(reason);
                },
        };
        LoopThread thread;
        WebSocketListener listener;
        thread.loop().call([&] { listener = WebSocketListener(thread.loop(), config, {}); });
        ASSERT_EQ(listener.error(), "");

        for (const SuiteCase& suite : key_case.tls12) {
            const TlsClientContext client = tls_client_context();
            // Whatever the system's own policy would keep this client from offering.
            SSL_CTX_set_security_level(client.get(), 0);
            SSL_CTX_set_max_proto_version(client.get(), TLS1_2_VERSION);
            ASSERT_EQ(SSL_CTX_set_cipher_list(client.get(), suite.suite), 1) << suite.suite;
            EXPECT_EQ(tls_try(client.get(), "127.0.0.1", listener.port()).done, suite.taken)
                << suite.suite;
        }
        for (const char* suite : tls13_suites) {
            const TlsClientContext client = tls_client_context();
            SSL_CTX_set_min_proto_version(client.get(), TLS1_3_VERSION);
            ASSERT_EQ(SSL_CTX_set_ciphersuites(client.get(), suite), 1) << suite;
            EXPECT_TRUE(tls_try(client.get(), "127.0.0.1", listener.port()).done) << suite;
        }

        thread.loop().call([] {});
        const std::lock_guard lock(failures_lock);
        const auto refused =
            std::ranges::count_if(key_case.tls12, [](const SuiteCase& c) { return !c.taken; });
        EXPECT_EQ(failures, std::vector<std::string>(refused, "no shared cipher suite"));
    }
}

}  // namespace
