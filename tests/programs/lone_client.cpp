// Windowless clients in a process of their own, which a test can stop and continue as a whole:
//   lone_client URL CODE [COUNT [ADDRESS [TRUST_FILE]]]
// COUNT clients (one by default) join the lobby with that code and play on until the process is
// killed. With the code "-" the first of them creates a lobby, and the others join it. ADDRESS is
// the numeric one that their WebSockets leave from ("" for any), and TRUST_FILE the certificate of
// a wss:// server that made its own. After every step each writes one line: its
// number from 0, the steady clock in ns, the confirmed tick, the current tick, whether both
// channels are open, how many states it has loaded, its member id, and the tick for which the
// newest of its own inputs that the server has confirmed was made (-1 for none). Each aims at
// `aim_stamp` of the tick, so that a client that watches can tell when its inputs arrive.

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>

#include "online/lobby.hpp"
#include "support/party.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view new_lobby = "-";

void report(int number, const Player& player) {
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
    const Rollback& rollback = player.session.rollback;
    const auto own = rollback.last_confirmed.find(player.net.own_id);
    const int inputs_tick = own == rollback.last_confirmed.end() ? -1 : aim_stamp_tick(own->second);
    std::printf("%d %lld %d %d %d %d %d %d\n", number, static_cast<long long>(now.count()),
                rollback.confirmed_tick, rollback.current_tick, link_ready(player.net) ? 1 : 0,
                player.shell.worlds_loaded, player.net.own_id, inputs_tick);
    std::fflush(stdout);
}

/// True once the others have been sent after the first client, into its new lobby.
bool guests_send(Party& party) {
    const Player& host = party.players.front();
    if (host.net.state != NetState::in_lobby) return false;
    for (auto guest = std::next(party.players.begin()); guest != party.players.end(); ++guest) {
        lobby_join(guest->net, guest->profile, host.net.lobby_code, "");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 6) return EXIT_FAILURE;
    const std::string_view code = argv[2];
    const int count = argc >= 4 ? std::atoi(argv[3]) : 1;
    const NetLinkOptions options{.local_address = argc >= 5 ? argv[4] : "",
                                 .trust_file = argc == 6 ? argv[5] : ""};
    Party party{.wait = [next = Clock::now()]() mutable {
        next += std::chrono::nanoseconds(std::chrono::seconds(1)) / ticks_per_second;
        // After a stop it carries on from now, as a game's main loop does.
        next = std::max(next, Clock::now());
        std::this_thread::sleep_until(next);
    }};
    for (int i = 0; i < count; ++i) {
        party.add(net_link_create(options), argv[1]).aims_by_tick = true;
    }
    bool guests_sent = code != new_lobby;
    if (guests_sent) {
        for (Player& each : party.players) lobby_join(each.net, each.profile, code, "");
    } else {
        Player& host = party.players.front();
        lobby_create(host.net, host.profile, "Lone", "", LobbyVisibility::unlisted);
    }
    for (;;) {
        party.run(1);
        if (!guests_sent) guests_sent = guests_send(party);
        int number = 0;
        for (const Player& each : party.players) report(number++, each);
    }
}
