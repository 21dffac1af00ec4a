// Windowless clients in a process of their own, which a test can stop and continue as a whole:
//   lone_client URL CODE [COUNT]
// COUNT clients (one by default) join that lobby and play on until the process is killed. After
// every step each writes one line: its number from 0, the steady clock in ns, the confirmed tick,
// the current tick, whether both channels are open, and how many states it has loaded.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "online/lobby.hpp"
#include "support/party.hpp"

namespace {

using Clock = std::chrono::steady_clock;

void report(int number, const Player& player) {
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
    std::printf("%d %lld %d %d %d %d\n", number, static_cast<long long>(now.count()),
                player.session.rollback.confirmed_tick, player.session.rollback.current_tick,
                link_ready(player.net) ? 1 : 0, player.shell.worlds_loaded);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return EXIT_FAILURE;
    const int count = argc == 4 ? std::atoi(argv[3]) : 1;
    Party party{.wait = [next = Clock::now()]() mutable {
        next += std::chrono::nanoseconds(std::chrono::seconds(1)) / ticks_per_second;
        // After a stop it carries on from now, as a game's main loop does.
        next = std::max(next, Clock::now());
        std::this_thread::sleep_until(next);
    }};
    for (int i = 0; i < count; ++i) {
        Player& each = party.add(net_link_create(), argv[1]);
        lobby_join(each.net, each.profile, argv[2], "");
    }
    for (;;) {
        party.run(1);
        int number = 0;
        for (const Player& each : party.players) report(number++, each);
    }
}
