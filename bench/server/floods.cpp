// What each kind of flood from one address costs the real kerfuffle-server's loop, over "ws" and
// over TLS: the loop's CPU time in each second of the flood, less what it spends when idle, read
// from outside in /proc. The floods: messages sent a byte in each record (or each send, over
// "ws"), TLS key updates that ask for one back (over "ws", pings without a payload, the nearest
// thing to a record that carries nothing), handshakes hung up as soon as they are done, and bare
// connects closed at once. It prints a Markdown table. It takes the loopback addresses 127.0.0.10
// and 127.0.0.11, so run it where nothing else uses loopback:
//   unshare -rn sh -c 'ip link set lo up && kerfuffle-floods'

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/callers.hpp"
#include "support/cpu_time.hpp"
#include "support/record_floods.hpp"
#include "support/server_process.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto idle_time = 2s;
constexpr auto flood_time = 5s;
/// For the server to let go of one flood before the next.
constexpr auto settling_time = 2s;
/// Threads that dial handshakes or bare connects side by side.
constexpr int dialling_threads = 8;
const std::string caller_address = "127.0.0.10";

/// The loop's share of a core while `flood` runs, in per cent, less its share when idle.
double loop_share(const TransportServer& server,
                  const std::function<void(std::atomic<bool>&)>& flood) {
    const double idle_before = std::chrono::duration<double>(loop_time(server.pid())).count();
    std::this_thread::sleep_for(idle_time);
    const double idle =
        (std::chrono::duration<double>(loop_time(server.pid())).count() - idle_before) /
        std::chrono::duration<double>(idle_time).count();

    std::atomic<bool> stopping = false;
    const double before = std::chrono::duration<double>(loop_time(server.pid())).count();
    std::thread flooding([&] { flood(stopping); });
    std::this_thread::sleep_for(flood_time);
    const double during =
        (std::chrono::duration<double>(loop_time(server.pid())).count() - before) /
        std::chrono::duration<double>(flood_time).count();
    stopping = true;
    flooding.join();
    std::this_thread::sleep_for(settling_time);
    return 100.0 * (during - idle);
}

/// Runs `dial` again and again on `dialling_threads` threads until `stopping`.
void dial_in_loops(std::atomic<bool>& stopping, const std::function<void()>& dial) {
    std::vector<std::jthread> threads;
    for (int i = 0; i < dialling_threads; ++i) {
        threads.emplace_back([&] {
            while (!stopping) dial();
        });
    }
}

struct Row {
    const char* name;
    std::function<void(const TransportServer&, std::atomic<bool>&)> flood;
};

void records_flood(const TransportServer& server, std::atomic<bool>& stopping, Flood tls_flood,
                   Flood ws_flood) {
    Flooders flooders(server, server.trust_file().empty() ? ws_flood : tls_flood, 1);
    while (!stopping) std::this_thread::sleep_for(10ms);
}

const Row rows[] = {
    {.name = "Messages a byte a record (ws: a byte a send), 24 connections",
     .flood =
         [](const TransportServer& server, std::atomic<bool>& stopping) {
             records_flood(server, stopping, Flood::byte_records, Flood::byte_records);
         }},
    {.name = "Key updates asking for one back (ws: empty pings), 24 connections",
     .flood =
         [](const TransportServer& server, std::atomic<bool>& stopping) {
             records_flood(server, stopping, Flood::key_updates, Flood::empty_frames);
         }},
    {.name = "Handshakes hung up at once, 8 at a time",
     .flood =
         [](const TransportServer& server, std::atomic<bool>& stopping) {
             const TlsDialler dialler(server.trust_file());
             dial_in_loops(stopping, [&] {
                 Descriptor connection =
                     tcp_connect(caller_address, flood_server_address, server.port(), 1s);
                 if (!connection) return;
                 Tls tls(nullptr, SSL_free);
                 if (!server.trust_file().empty()) {
                     tls = dialler.secure(connection);
                     if (!tls) return;
                 }
                 HandLink(std::move(connection), std::move(tls)).upgrade(server.path());
             });
         }},
    {.name = "Bare connects closed at once, 8 at a time",
     .flood =
         [](const TransportServer& server, std::atomic<bool>& stopping) {
             dial_in_loops(stopping, [&] {
                 tcp_connect(caller_address, flood_server_address, server.port(), 1s);
             });
         }},
};

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    std::printf("| Flood from one address | ws | TLS | TLS / ws | Goal |\n|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        double share[2] = {};
        for (const Transport transport : {Transport::ws, Transport::tls}) {
            const TransportServer server(transport, flood_server_address);
            if (!server.started()) {
                std::fprintf(stderr, "The server did not start: %s\n",
                             server.process().first_line().c_str());
                return EXIT_FAILURE;
            }
            share[transport == Transport::tls] = loop_share(
                server, [&](std::atomic<bool>& stopping) { row.flood(server, stopping); });
        }
        std::printf("| %s | %.1f%% | %.1f%% | %.1f | < 2 |\n", row.name, share[0], share[1],
                    share[0] > 0 ? share[1] / share[0] : 0.0);
        std::fflush(stdout);
    }
    return EXIT_SUCCESS;
}
