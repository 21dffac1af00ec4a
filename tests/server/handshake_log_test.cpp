// The log of failed handshakes, which tells a host why a friend cannot connect: on its own clock,
// and in the real program, with callers that refuse the certificate or cannot speak its TLS.

#include "server/handshake_log.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/authority.hpp"
#include "support/server_process.hpp"
#include "support/tls_client.hpp"
#include "transport/web_socket.hpp"

namespace {

using namespace std::chrono_literals;

TEST(HandshakeLog, AGroupHasALineAMinuteAndTheRestAreCounted) {
    std::vector<std::string> lines;
    HandshakeLog log{.write = [&](const std::string& line) { lines.push_back(line); }};
    LogClock::time_point now{};
    const auto fail = [&](const std::string& group, int times) {
        for (int i = 0; i < times; ++i) {
            handshake_log_failure(log, group, "no hello within 3 s", now);
            now += 10ms;
        }
    };

    fail("192.0.2.1", 101);
    EXPECT_EQ(lines,
              std::vector<std::string>{"Handshake failed from 192.0.2.1: no hello within 3 s"});
    now += handshake_log_window;
    handshake_log_expire(log, now);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "Handshake failed 100 more times from 192.0.2.1 in the last minute, the last time: "
              "no hello within 3 s");
    // A flood that goes on adds a line a minute; one that has ended, none.
    fail("192.0.2.1", 1);
    now += handshake_log_window;
    handshake_log_expire(log, now);
    now += handshake_log_window;
    handshake_log_expire(log, now);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[2].starts_with("Handshake failed 1 more time from 192.0.2.1")) << lines[2];
    fail("192.0.2.1", 1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], lines[0]);

    // Past a few groups with lines of their own, the rest share one count.
    lines.clear();
    for (int group = 2; group < 100; ++group) fail("192.0.2." + std::to_string(group), 3);
    EXPECT_EQ(lines.size(), handshake_log_max_groups - 1);
    now += handshake_log_window;
    handshake_log_expire(log, now);
    const auto others = std::ranges::find_if(lines, [](const std::string& line) {
        return line.find("other address groups") != line.npos;
    });
    ASSERT_NE(others, lines.end());
    EXPECT_EQ(*others,
              "Handshake failed " + std::to_string((100 - 2 - (handshake_log_max_groups - 1)) * 3) +
                  " more times from other address groups in the last minute, the last time from "
                  "192.0.2.99: no hello within 3 s");
    EXPECT_LE(lines.size(), 2 * handshake_log_max_groups);
}

TEST(HandshakeLog, SourcesThatKeepFailingCannotKeepANewGroupOut) {
    std::vector<std::string> lines;
    HandshakeLog log{.write = [&](const std::string& line) { lines.push_back(line); }};
    LogClock::time_point now{};
    const auto scanners_fail = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t scanner = 0; scanner < handshake_log_max_groups; ++scanner) {
                handshake_log_failure(log, "198.51.100." + std::to_string(scanner), "no hello",
                                      now);
            }
            now += 1s;
            handshake_log_expire(log, now);
        }
    };
    // Scanners take every place, and keep them for minutes.
    scanners_fail(150);
    lines.clear();

    handshake_log_failure(log, "192.0.2.1", "unknown CA", now);
    ASSERT_EQ(lines, std::vector<std::string>{"Handshake failed from 192.0.2.1: unknown CA"});
    // The scanner that gave its place up is counted with the others, and takes no place back.
    scanners_fail(1);
    handshake_log_failure(log, "192.0.2.2", "unknown CA", now);
    EXPECT_EQ(lines.back(), "Handshake failed from 192.0.2.2: unknown CA");
    scanners_fail(180);
    const auto scanner_firsts = std::ranges::count_if(lines, [](const std::string& line) {
        return line.starts_with("Handshake failed from 198.51.100.");
    });
    EXPECT_EQ(scanner_firsts, 0) << lines.size();
    // A line a minute for each scanner with a place, and one for the others.
    EXPECT_LE(lines.size(), 2 + 4 * handshake_log_max_groups);

    // A flood of new groups has a few lines of their own a minute, however many they are.
    lines.clear();
    for (int group = 0; group < 1000; ++group) {
        handshake_log_failure(log, "203.0.113." + std::to_string(group), "no hello", now);
    }
    EXPECT_LE(lines.size(), handshake_log_max_groups);
    EXPECT_LE(log.set_aside.size(), handshake_log_max_set_aside);
    EXPECT_LE(log.groups.size(), handshake_log_max_groups);

    // What is counted is told when the server ends.
    lines.clear();
    handshake_log_flush(log);
    const auto others = std::ranges::find_if(lines, [](const std::string& line) {
        return line.find("from other address groups") != line.npos;
    });
    ASSERT_NE(others, lines.end());
    constexpr std::string_view told = "Handshake failed ";
    ASSERT_TRUE(others->starts_with(told)) << *others;
    EXPECT_GE(std::stoi(others->substr(told.size())), 1000 - int{handshake_log_max_groups})
        << *others;
    lines.clear();
    handshake_log_flush(log);
    EXPECT_EQ(lines, std::vector<std::string>{});
}

std::uint16_t server_port(const ServerProcess& server) {
    const std::string url = server.url();
    return static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
}

/// A caller that fails in its own way, from its own address.
struct FailingCaller {
    const char* address;
    std::function<void(std::uint16_t port)> call;
    std::string line;  ///< what the server logs of it
};

int failure_lines(const std::vector<std::string>& lines) {
    return static_cast<int>(std::ranges::count_if(
        lines, [](const std::string& line) { return line.starts_with("Handshake failed"); }));
}

TEST(ServerHandshakeLog, SaysWhoFailedAndWhyAndAFloodAddsAFewLines) {
    const TestAuthority authority;
    const TestAuthority stranger;
    const FileFolder folder;
    const Signed served = authority.server_sign(KeyKind::p256);
    const std::string certificate = folder.write("fullchain.pem", authority.chain_of(served));
    const std::string key = folder.write("privkey.pem", pem_of(served.key.get()));
    const std::string other_root =
        folder.write("other-root.pem", pem_of(stranger.root.certificate.get()));
    ServerProcess server({"--listen", "127.0.0.1:0", "--cert", certificate, "--key", key});
    ASSERT_TRUE(server.first_line().starts_with("Listening on wss://")) << server.first_line();

    const TlsClientContext refusing = tls_client_context(other_root);
    const TlsClientContext other_exchange = tls_client_context();
    SSL_CTX_set1_groups_list(other_exchange.get(), "P-384:P-521");
    const TlsClientContext old = tls_client_context();
    SSL_CTX_set_security_level(old.get(), 0);
    SSL_CTX_set_max_proto_version(old.get(), TLS1_1_VERSION);
    const FailingCaller callers[] = {
        {.address = "127.0.0.2",
         .call =
             [&](std::uint16_t port) {
                 EXPECT_FALSE(tls_try(refusing.get(), "127.0.0.2", port).done);
             },
         .line = "Handshake failed from 127.0.0.2: the caller refused the certificate: unknown CA"},
        {.address = "127.0.0.3",
         .call =
             [&](std::uint16_t port) {
                 EXPECT_FALSE(tls_try(other_exchange.get(), "127.0.0.3", port).done);
             },
         .line = "Handshake failed from 127.0.0.3: no shared key exchange"},
        {.address = "127.0.0.4",
         .call =
             [&](std::uint16_t port) { EXPECT_FALSE(tls_try(old.get(), "127.0.0.4", port).done); },
         .line = "Handshake failed from 127.0.0.4: the caller speaks only TLS older than 1.2"},
        {.address = "127.0.0.5",
         .call =
             [](std::uint16_t port) {
                 const HandLink link(tcp_connect("127.0.0.5", "127.0.0.1", port));
                 link.send("GET /kerfuffle/ws HTTP/1.1\r\n\r\n");
                 EXPECT_EQ(link.head_receive(), "");
             },
         .line = "Handshake failed from 127.0.0.5: the caller does not speak TLS"},
        {.address = "127.0.0.6",
         .call =
             [](std::uint16_t port) {
                 const HandLink link(tcp_connect("127.0.0.6", "127.0.0.1", port));
                 EXPECT_EQ(link.head_receive(), "");
             },
         .line = "Handshake failed from 127.0.0.6: no hello within 3 s"},
        {.address = "127.0.0.7",
         .call =
             [&](std::uint16_t) {
                 // As the game does.
                 std::promise<std::string> refused;
                 LoopThread thread;
                 WebSocket socket;
                 WebSocketCallbacks callbacks;
                 callbacks.on_error = [&](const std::string& text) { refused.set_value(text); };
                 thread.loop().call([&] {
                     socket = {thread.loop(), server.url(), callbacks, other_root, "127.0.0.7"};
                 });
                 EXPECT_NE(refused.get_future().get(), "");
             },
         .line = "Handshake failed from 127.0.0.7: the caller hung up once it had the "
                 "certificate, without saying why: it may not trust it"},
    };
    for (const FailingCaller& caller : callers) caller.call(server_port(server));

    // The flood: far more groups than have lines of their own, each refusing again and again.
    constexpr int flood_groups = 30;
    constexpr int flood_calls_each = 10;
    std::vector<std::jthread> flood;
    for (int group = 1; group <= flood_groups; ++group) {
        flood.emplace_back([&, address = "127.0.1." + std::to_string(group)] {
            for (int call = 0; call < flood_calls_each; ++call) {
                EXPECT_FALSE(tls_try(refusing.get(), address, server_port(server)).done);
            }
        });
    }
    flood.clear();
    // For the server to log the last of them.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(server.end(SIGTERM), 0);

    std::vector<std::string> lines;
    for (std::string line = server.next_line(); !line.empty(); line = server.next_line()) {
        lines.push_back(line);
    }
    for (const FailingCaller& caller : callers) {
        EXPECT_EQ(
            std::ranges::count_if(
                lines, [&](const std::string& line) { return line.starts_with(caller.line); }),
            1)
            << caller.line;
    }
    // The flood has the places that the callers left, each with its first line and then its
    // count, told as the server ends, and the rest are told on one line together.
    const int flood_lines = failure_lines(lines) - static_cast<int>(std::size(callers));
    const int flood_places = static_cast<int>(handshake_log_max_groups - std::size(callers));
    EXPECT_GT(flood_lines, 0);
    EXPECT_LE(flood_lines, 2 * flood_places + 1);
    EXPECT_EQ(std::ranges::count_if(lines,
                                    [](const std::string& line) {
                                        return line.find(" more times from other address groups") !=
                                               line.npos;
                                    }),
              1);
}

TEST(ServerHandshakeLog, APlainServerRefusesATlsHelloAtOnceAndSaysWhy) {
    constexpr auto max_refusal = 500ms;
    ServerProcess server;
    ASSERT_TRUE(server.first_line().starts_with("Listening on ws://")) << server.first_line();
    const TlsClientContext client = tls_client_context();
    const auto start = std::chrono::steady_clock::now();
    // Past the 10 s that a caller has for its request, the dialler gives up.
    EXPECT_FALSE(tls_try(client.get(), "127.0.0.2", server_port(server), 12s).done);
    EXPECT_LT(std::chrono::steady_clock::now() - start, max_refusal);
    EXPECT_EQ(server.end(SIGTERM), 0);
    EXPECT_EQ(server.next_line(),
              "Handshake failed from 127.0.0.2: the caller speaks TLS, and this server only plain "
              "WebSocket (it dialled wss:// in place of ws://)");
}

}  // namespace
