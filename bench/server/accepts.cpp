// What the connections that the real kerfuffle-server accepts cost it, over "ws" and over TLS,
// read from outside in /proc: the CPU time and the memory of each bare TCP connection that says
// nothing, and the memory of clients that have finished their handshakes and stay, and of none
// once they have gone. It prints a Markdown table. It takes the loopback addresses 127.0.0.2 to
// 127.0.0.19, so run it where nothing else uses loopback:
//   unshare -rn sh -c 'ip link set lo up && kerfuffle-accepts'

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "figures.hpp"
#include "support/callers.hpp"
#include "support/server_process.hpp"
#include "transport/web_socket.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string server_address = "127.0.0.1";

/// Bare connections, spread so that no address has more handshakes under way than the server
/// lets a group have, and none is cut short.
constexpr int bare_addresses = 4;
constexpr int bare_per_address = 25;
constexpr int bare_total = bare_addresses * bare_per_address;
/// Rounds of them, whose CPU times are added: a round takes only some ticks of the system's clock.
constexpr int bare_rounds = 10;
/// Long enough for the server to have accepted a round even at 13 ms a connection.
constexpr auto accepting_time = 1500ms;
/// After that, and all before a silent caller's first record is 3 s late, after which a server
/// may drop it.
constexpr auto holding_time = 1200ms;
/// A few first, so that the first round does not pay for loading the TLS library.
constexpr int warm_up_connections = 4;

/// Kept clients, as many as one address group may hold from each address.
constexpr int kept_addresses = 10;
constexpr int kept_per_address = 24;
constexpr int kept_total = kept_addresses * kept_per_address;
/// Well within the 30 s that the server gives a connection outside a lobby.
constexpr auto kept_open_limit = 20s;

/// For the kept clients' handshakes to have been done with.
constexpr auto kept_settling = 2s;
/// For the server to close what has gone and give back its memory.
constexpr auto closing_time = 3s;

std::string loopback(int last_byte) {
    return "127.0.0." + std::to_string(last_byte);
}

/// utime + stime of /proc/PID/stat or /proc/PID/task/TID/stat, in seconds.
double cpu_seconds(const std::string& stat_path) {
    std::ifstream file(stat_path);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    // The fields after the program's name, which is in parentheses, start at the third.
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    constexpr int utime_field = 14;
    std::string field;
    for (int n = 3; n < utime_field && fields >> field; ++n) {
    }
    double utime = 0.0;
    double stime = 0.0;
    fields >> utime >> stime;
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Usage {
    double process_seconds = 0.0;  ///< all threads
    double loop_seconds = 0.0;     ///< the main thread, which runs the event loop
    double rss_kb = 0.0;
};

Usage usage_read(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid);
    return {.process_seconds = cpu_seconds(folder + "/stat"),
            .loop_seconds = cpu_seconds(folder + "/task/" + std::to_string(pid) + "/stat"),
            .rss_kb = file_value(folder + "/status", "VmRSS:")};
}

std::vector<Descriptor> bare_open(const TransportServer& server, int addresses, int each) {
    std::vector<Descriptor> connections;
    for (int a = 0; a < addresses; ++a) {
        for (int i = 0; i < each; ++i) {
            connections.push_back(tcp_connect(loopback(2 + a), server_address, server.port()));
        }
    }
    return connections;
}

struct Figures {
    double accept_loop_ms = 0.0;     ///< for each bare connection
    double accept_process_ms = 0.0;  ///< for each bare connection
    double hold_loop_ms = 0.0;       ///< for each bare connection and second held
    double bare_kb = 0.0;            ///< for each bare connection, in its first round
    int bare_unconnected = 0;
    double start_mb = 0.0;
    double kept_mb = 0.0;
    double after_mb = 0.0;
    int kept = 0;  ///< of `kept_total`
};

/// CPU seconds of the loop's thread and of all threads.
struct Cpu {
    double loop = 0.0;
    double process = 0.0;
};

Cpu cpu_between(const Usage& from, const Usage& to) {
    return {.loop = to.loop_seconds - from.loop_seconds,
            .process = to.process_seconds - from.process_seconds};
}

/// Opens bare connections in rounds. The CPU time of a round's first seconds, in which the server
/// accepts them, less what merely holding them costs, measured in the seconds after, is what
/// accepting them took.
void bare_measure(const TransportServer& server, Figures& figures) {
    const pid_t pid = server.pid();
    {
        const std::vector<Descriptor> warm_up = bare_open(server, 1, warm_up_connections);
        std::this_thread::sleep_for(accepting_time);
    }
    std::this_thread::sleep_for(closing_time);

    Cpu accepting;
    Cpu holding;
    for (int round = 0; round < bare_rounds; ++round) {
        const Usage before = usage_read(pid);
        const Clock::time_point opened = Clock::now();
        std::vector<Descriptor> held = bare_open(server, bare_addresses, bare_per_address);
        std::this_thread::sleep_until(opened + accepting_time);
        const Usage accepted = usage_read(pid);
        std::this_thread::sleep_until(opened + accepting_time + holding_time);
        const Usage after_holding = usage_read(pid);

        const Cpu first = cpu_between(before, accepted);
        const Cpu then = cpu_between(accepted, after_holding);
        const double hold_share = std::chrono::duration<double>(accepting_time) / holding_time;
        accepting.loop += first.loop - then.loop * hold_share;
        accepting.process += first.process - then.process * hold_share;
        holding.loop += then.loop;
        holding.process += then.process;
        // Later rounds may reuse what the first freed.
        if (round == 0) figures.bare_kb = (accepted.rss_kb - before.rss_kb) / bare_total;
        for (const Descriptor& connection : held) figures.bare_unconnected += connection ? 0 : 1;
        held.clear();
        std::this_thread::sleep_for(closing_time);
    }
    const double connections = static_cast<double>(bare_rounds) * bare_total;
    const double held_seconds = std::chrono::duration<double>(holding_time).count();
    figures.accept_loop_ms = 1000.0 * accepting.loop / connections;
    figures.accept_process_ms = 1000.0 * accepting.process / connections;
    figures.hold_loop_ms = 1000.0 * holding.loop / connections / held_seconds;
}

/// Clients that finish their handshakes and stay, until the object goes. Lives on the loop's
/// thread.
class KeptClients {
public:
    KeptClients(EventLoop& loop, const TransportServer& server) {
        sockets_.resize(kept_total);
        was_open_.resize(kept_total);
        for (int i = 0; i < kept_total; ++i) {
            WebSocketCallbacks callbacks;
            callbacks.on_open = [this, i] {
                ++opened;
                was_open_[i] = true;
            };
            callbacks.on_error = [this](const std::string& reason) {
                if (failed++ == 0)
                    std::fprintf(stderr, "A kept client failed: %s\n", reason.c_str());
            };
            callbacks.on_closed = [this, i] { closed += was_open_[i] ? 1 : 0; };
            sockets_[i] = WebSocket(loop, server.url(), std::move(callbacks), server.trust_file(),
                                    loopback(10 + i / kept_per_address));
        }
    }

    int opened = 0;
    int failed = 0;
    int closed = 0;  ///< by the server, after they had opened

private:
    std::vector<WebSocket> sockets_;
    std::vector<bool> was_open_;
};

void kept_measure(const TransportServer& server, Figures& figures) {
    const pid_t pid = server.pid();
    figures.start_mb = usage_read(pid).rss_kb / 1024.0;
    {
        LoopThread thread;
        std::unique_ptr<KeptClients> clients;
        thread.loop().call([&] { clients = std::make_unique<KeptClients>(thread.loop(), server); });
        for (const Clock::time_point end = Clock::now() + kept_open_limit; Clock::now() < end;) {
            bool settled = false;
            thread.loop().call([&] { settled = clients->opened + clients->failed == kept_total; });
            if (settled) break;
            std::this_thread::sleep_for(100ms);
        }
        std::this_thread::sleep_for(kept_settling);
        thread.loop().call([&] { figures.kept = clients->opened - clients->closed; });
        figures.kept_mb = usage_read(pid).rss_kb / 1024.0;
        thread.loop().call([&] { clients.reset(); });
    }
    std::this_thread::sleep_for(closing_time);
    figures.after_mb = usage_read(pid).rss_kb / 1024.0;
}

/// Each measure on a server of its own, so that neither finds memory that the other has freed.
Figures transport_measure(Transport transport) {
    Figures figures;
    for (void (*measure)(const TransportServer&, Figures&) : {bare_measure, kept_measure}) {
        const TransportServer server(transport, server_address);
        if (!server.started()) {
            std::fprintf(stderr, "The server did not start: %s\n",
                         server.process().first_line().c_str());
            std::exit(EXIT_FAILURE);
        }
        std::this_thread::sleep_for(1s);
        measure(server, figures);
    }
    std::fprintf(stderr, "%s measured\n", transport_name(transport));
    return figures;
}

}  // namespace

int main() {
    const Figures ws = transport_measure(Transport::ws);
    const Figures tls = transport_measure(Transport::tls);

    std::printf("| Figure | ws | TLS | Goal for TLS |\n|---|---|---|---|\n");
    std::printf(
        "| Loop CPU to accept a bare connection (%d x %d) | %.3f ms | %.3f ms | < 0.5 ms |\n",
        bare_rounds, bare_total, ws.accept_loop_ms, tls.accept_loop_ms);
    std::printf("| All threads' CPU to accept one | %.3f ms | %.3f ms | |\n", ws.accept_process_ms,
                tls.accept_process_ms);
    std::printf("| Loop CPU to hold one, a second | %.3f ms | %.3f ms | |\n", ws.hold_loop_ms,
                tls.hold_loop_ms);
    std::printf("| Memory per bare connection (%d held) | %.1f kB | %.1f kB | < 200 kB |\n",
                bare_total, ws.bare_kb, tls.bare_kb);
    std::printf("| Bare connections not made | %d | %d | 0 |\n", ws.bare_unconnected,
                tls.bare_unconnected);
    std::printf("| RSS at the start | %.1f MB | %.1f MB | |\n", ws.start_mb, tls.start_mb);
    std::printf("| Kept clients of %d | %d | %d | %d |\n", kept_total, ws.kept, tls.kept,
                kept_total);
    std::printf("| RSS with the kept clients | %.1f MB | %.1f MB | < %.1f MB (3 x ws) |\n",
                ws.kept_mb, tls.kept_mb, 3.0 * ws.kept_mb);
    std::printf("| RSS after they have closed | %.1f MB | %.1f MB | < %.1f MB (start + 10 MB) |\n",
                ws.after_mb, tls.after_mb, tls.start_mb + 10.0);
    return EXIT_SUCCESS;
}
