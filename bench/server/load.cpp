// What a full lobby costs the real kerfuffle-server: 16 clients fight in the sandbox, and then in
// two games of eight. The traffic is all of loopback's, so run it where nothing else uses that:
//   unshare -rn sh -c 'ip link set lo up && kerfuffle-load'

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "figures.hpp"
#include "support/party.hpp"
#include "support/server_process.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int measured_seconds = 15;

double cpu_seconds(pid_t process) {
    clockid_t clock = 0;
    timespec time{};
    clock_getcpuclockid(process, &clock);
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

void measure(const char* title, Party& party, pid_t server) {
    const double cpu_before = cpu_seconds(server);
    const double bytes_before = file_value("/proc/net/dev", "lo:");
    const Clock::time_point start = Clock::now();
    party.run(measured_seconds * ticks_per_second);

    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpu_seconds(server) - cpu_before;
    const double bytes = file_value("/proc/net/dev", "lo:") - bytes_before;
    const double peak_kb = file_value("/proc/" + std::to_string(server) + "/status", "VmHWM:");
    std::printf("%s: %.1f %% of a core, %.1f MB at most, %.1f kB/s to and from each client\n",
                title, 100.0 * cpu / seconds, peak_kb / 1024.0,
                bytes / seconds / max_fighters / 1000.0);
}

}  // namespace

int main() {
    const ServerProcess server;
    Party party{.wait = [next = Clock::now()]() mutable {
        next += std::chrono::nanoseconds(std::chrono::seconds(1)) / ticks_per_second;
        std::this_thread::sleep_until(next);
    }};
    Players all;
    for (int i = 0; i < max_fighters; ++i)
        all.push_back(&party.add(net_link_create(), server.url()));
    if (!party.meet(all)) return EXIT_FAILURE;
    measure("16 in the sandbox", party, server.pid());

    const Players left(all.begin(), all.begin() + 8);
    const Players right(all.begin() + 8, all.end());
    const Rules rules = {.health = rule_health_range.max, .players = 8};
    Party::send_to(right, right_floor);
    const bool fighting = party.start_match(left, left_floor, rules) &&
                          party.start_match(right, right_floor, rules) &&
                          party.until_all(all, [](const Player& player) {
                              return player.world.match.phase == MatchPhase::fight;
                          });
    if (!fighting) return EXIT_FAILURE;
    measure("two games of 8", party, server.pid());
    return std::ranges::any_of(all, &Player::ever_out_of_sync) ? EXIT_FAILURE : EXIT_SUCCESS;
}
