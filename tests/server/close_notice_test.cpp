// However the real program ends a TLS connection, after a WebSocket's close or after a refused
// request, it says so with TLS's close notice first, so that the caller's TLS sees an orderly end
// and not a connection that was cut.

#include <gtest/gtest.h>
#include <signal.h>

#include <list>
#include <string>

#include "server/server.hpp"
#include "support/callers.hpp"
#include "support/server_process.hpp"

namespace {

const std::string server_address = "127.0.0.1";
const std::string caller_address = "127.0.0.2";

constexpr std::uint8_t close_frame = 0x88;
/// A close frame's payload: the code 1000, a normal close.
const std::string normal_close = "\x03\xe8";

const std::string upgrade_head =
    " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

/// A caller's TLS connection, which the test drives by hand.
struct Caller {
    Descriptor connection;
    Tls tls{nullptr, SSL_free};

    bool write(const std::string& bytes) const {
        return SSL_write(tls.get(), bytes.data(), static_cast<int>(bytes.size())) > 0;
    }

    bool upgrade(const std::string& path) const {
        return write("GET " + path + upgrade_head) && head_read().starts_with("HTTP/1.1 101");
    }

    std::string head_read() const {
        std::string head;
        for (char byte = 0; !head.ends_with("\r\n\r\n") && SSL_read(tls.get(), &byte, 1) == 1;) {
            head += byte;
        }
        return head;
    }

    /// Reads to the end: whether it came with a close notice, as SSL_read's end of the stream.
    bool ends_with_close_notice() const {
        char buffer[4096];
        int count = 0;
        while ((count = SSL_read(tls.get(), buffer, sizeof buffer)) > 0) {
        }
        const bool notice = SSL_get_error(tls.get(), count) == SSL_ERROR_ZERO_RETURN;
        ERR_clear_error();
        return notice;
    }
};

struct Ending {
    const char* name;
    /// Ends the caller's connection in its way; the connection is then read to its end.
    bool (*end)(const Caller& caller, const std::string& path);
};

const Ending endings[] = {
    {.name = "the caller closes its WebSocket",
     .end =
         [](const Caller& caller, const std::string& path) {
             return caller.upgrade(path) && caller.write(client_frame(close_frame, normal_close));
         }},
    {.name = "the caller asks for another path and is refused",
     .end =
         [](const Caller& caller, const std::string& path) {
             return caller.write("GET " + path + "elsewhere" + upgrade_head) &&
                    caller.head_read().starts_with("HTTP/1.1 404");
         }},
    {.name = "the caller asks for no WebSocket and is refused",
     .end =
         [](const Caller& caller, const std::string& path) {
             return caller.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") &&
                    !caller.head_read().starts_with("HTTP/1.1 101");
         }},
};

TEST(ServerTlsEndings, ACloseNoticeComesBeforeTheConnectionEnds) {
    signal(SIGPIPE, SIG_IGN);
    const TransportServer server(Transport::tls, server_address);
    ASSERT_TRUE(server.started()) << server.process().first_line();
    const TlsDialler dialler(server.trust_file());
    const auto call = [&] {
        Caller caller{.connection = tcp_connect(caller_address, server_address, server.port())};
        caller.tls = dialler.secure(caller.connection);
        return caller;
    };

    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        const Caller caller = call();
        ASSERT_TRUE(caller.tls);
        ASSERT_TRUE(ending.end(caller, server.path()));
        EXPECT_TRUE(caller.ends_with_close_notice());
    }

    // The server's own close: a WebSocket from an address that already holds all its places is
    // told so and closed.
    SCOPED_TRACE("the server refuses a WebSocket beyond the address's places");
    std::list<Caller> held;
    for (std::size_t i = 0; i < max_connections_per_group; ++i) {
        held.push_back(call());
        ASSERT_TRUE(held.back().tls && held.back().upgrade(server.path())) << i;
    }
    const Caller refused = call();
    ASSERT_TRUE(refused.tls && refused.upgrade(server.path()));
    EXPECT_TRUE(refused.ends_with_close_notice());
}

}  // namespace
