#include "transport/detail/tls_server.hpp"

#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "support/certificate.hpp"

namespace {

/// A client and a `TlsServerEnd` over a pair of sockets, which take their steps in turn.
struct HandshakePair {
    Owned<SSL_CTX, SSL_CTX_free> context{SSL_CTX_new(TLS_client_method())};
    Owned<SSL, SSL_free> client;
    std::unique_ptr<TlsServerEnd> server;

    HandshakePair(const std::shared_ptr<TlsServerContext>& server_context,
                  const std::function<void(SSL*)>& client_setup) {
        int ends[2] = {-1, -1};
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
        // A key share that the server takes, whatever the system's preference; and for TLS 1.2,
        // the curve of the server's key.
        SSL_CTX_set1_groups_list(context.get(), "X25519:P-256");
        client.reset(SSL_new(context.get()));
        SSL_set_fd(client.get(), ends[0]);
        client_setup(client.get());
        server = std::make_unique<TlsServerEnd>(
            server_context, Ref<GSocket>(g_socket_new_from_fd(ends[1], nullptr)));
    }
    ~HandshakePair() {
        const int descriptor = SSL_get_fd(client.get());
        client.reset();
        close(descriptor);
    }

    /// Whether the client's hello had been answered after each of the server's steps, until it was
    /// done.
    std::vector<bool> answered_after_steps() {
        constexpr int max_steps = 8;
        std::vector<bool> answered;
        for (int step = 0; step < max_steps; ++step) {
            SSL_connect(client.get());
            const TlsStep taken = server->handshake();
            answered.push_back(server->hello_answered());
            if (taken == TlsStep::failed) ADD_FAILURE() << server->failure();
            if (taken == TlsStep::done || taken == TlsStep::failed) break;
        }
        EXPECT_EQ(SSL_connect(client.get()), 1);
        return answered;
    }
};

/// ALPN's names, enough of them to take a hello beyond one read of the server's.
std::vector<std::uint8_t> many_protocols() {
    constexpr std::size_t name_length = 250;
    constexpr int names = 24;
    std::vector<std::uint8_t> list;
    for (int name = 0; name < names; ++name) {
        list.push_back(name_length);
        list.insert(list.end(), name_length, 'a' + name);
    }
    return list;
}

}  // namespace

// Only the step that answers the hello, with the server's key share and signature, is costly, and
// the listener takes a caller's steps ahead of others' only once that is behind it.
TEST(ServerTlsEnd, AHelloIsAnsweredOnlyOnceTheServersWholeReplyHasGoneOut) {
    const Certificate certificate;
    ASSERT_TRUE(certificate.made);
    const auto context = TlsServerContext::make(certificate.file, certificate.key).context;
    ASSERT_TRUE(context);
    const std::vector<std::uint8_t> protocols = many_protocols();
    struct Row {
        const char* client;
        std::function<void(SSL*)> setup;
        std::vector<bool> answered;
    };
    const Row rows[] = {
        {"TLS 1.3 with a key share that the server takes", [](SSL*) {}, {true, true}},
        {"TLS 1.2", [](SSL* ssl) { SSL_set_max_proto_version(ssl, TLS1_2_VERSION); }, {true, true}},
        // Its key share is for P-384, which the server does not take, and the server asks for
        // another.
        {"a key share that the server asks to be made again",
         [](SSL* ssl) { SSL_set1_groups_list(ssl, "P-384:P-256"); },
         {false, true, true}},
        {"a hello larger than the server reads at once",
         [&](SSL* ssl) {
             SSL_set_alpn_protos(ssl, protocols.data(), static_cast<unsigned>(protocols.size()));
         },
         {false, true, true}},
    };
    for (const Row& row : rows) {
        HandshakePair pair(context, row.setup);
        EXPECT_EQ(pair.answered_after_steps(), row.answered) << row.client;
    }
}
