// Clients whose whole process stops for seconds, as a closed lid or a debugger stops it, and then
// runs on: the real program, real clients and real sockets. A machine that sleeps also receives
// nothing meanwhile, which a filter in a network namespace of the test's own models.

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <thread>

#include "support/lone_client.hpp"
#include "support/namespace_run.hpp"
#include "support/party.hpp"
#include "support/server_process.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// Two, as the process of a game shared by two players on one machine holds.
constexpr std::size_t clients_per_process = 2;

/// Short ones, and some around the point where the channels fail, which lies between 7 and 9 s.
/// With the watcher the lobby holds 15 of its 16.
constexpr Clock::duration stop_lengths[] = {500ms, 2s, 5s, 7500ms, 8s, 8500ms, 10s};
/// Where the server gives the link up while the client sleeps, by its consent checks or by the
/// rule for long pauses, and the client's own checks have not yet ended it on waking.
constexpr Clock::duration deaf_stop_lengths[] = {6500ms, 7500ms, 8s};
/// Long enough that the close notice which the server sends on a woken client's first late packets
/// is lost too, while the client waits for its inputs to count.
constexpr Clock::duration deaf_after_waking = 200ms;
constexpr Clock::duration watched_after_resume = 3s;

/// A client whose confirmed tick is this close to that of a client who never stopped is in step.
constexpr int in_step_ticks = 10;
constexpr Clock::duration max_time_to_step = 1s;
constexpr Clock::duration max_time_to_inputs = 1s;
/// Longer than a tick and its jitter, shorter than anything a player would notice.
constexpr Clock::duration max_confirmation_gap = 250ms;

struct Sample {
    Clock::time_point time;
    int confirmed_tick = 0;
};

/// The longest time in which the ticks confirmed did not move on.
Clock::duration longest_gap(const std::vector<Sample>& samples) {
    Clock::duration gap{};
    Clock::time_point since = samples.front().time;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i].confirmed_tick == samples[i - 1].confirmed_tick) continue;
        gap = std::max(gap, samples[i].time - since);
        since = samples[i].time;
    }
    return std::max(gap, samples.back().time - since);
}

/// The last sample at or before that time.
int confirmed_at(const std::vector<Sample>& samples, Clock::time_point time) {
    int confirmed = samples.front().confirmed_tick;
    for (const Sample& sample : samples) {
        if (sample.time > time) break;
        confirmed = sample.confirmed_tick;
    }
    return confirmed;
}

/// From running again until its first report in step, and whether it stays so; none if never.
std::optional<Clock::duration> time_to_step(const std::vector<Report>& reports,
                                            Clock::time_point resumed,
                                            const std::vector<Sample>& steady) {
    std::optional<Clock::duration> first;
    for (const Report& report : reports) {
        if (report.time < resumed) continue;
        const bool in_step =
            report.confirmed_tick >= confirmed_at(steady, report.time) - in_step_ticks;
        if (in_step && !first) first = report.time - resumed;
        if (!in_step && first && report.time - resumed > *first + 500ms) return std::nullopt;
    }
    return first;
}

/// What a client that did not get in step said last, for the log of a failure.
void report_print(const std::vector<Report>& reports, Clock::time_point resumed,
                  const std::vector<Sample>& steady) {
    const auto since = std::ranges::count_if(
        reports, [&](const Report& report) { return report.time >= resumed; });
    const Report& last = reports.back();
    std::printf(
        "  %td reports since it ran again; the last %.0f ms after, at confirmed tick %d "
        "(the watcher's %d), current tick %d, %s, %d states loaded\n",
        since, std::chrono::duration<double, std::milli>(last.time - resumed).count(),
        last.confirmed_tick, confirmed_at(steady, last.time), last.current_tick,
        last.linked ? "channels open" : "channels closed", last.states);
}

/// The tick for which the newest confirmed input of one member was made, as the watcher sees it.
struct InputSample {
    Clock::time_point time;
    int made_tick = no_tick;
};

/// From running again until the server confirmed an input that the client made after it woke:
/// one for a tick past all that it had reached before the stop. None if never.
std::optional<Clock::duration> time_to_inputs(const std::vector<InputSample>& samples,
                                              const std::vector<Report>& reports,
                                              Clock::time_point stopped,
                                              Clock::time_point resumed) {
    int reached = 0;
    for (const Report& report : reports) {
        if (report.time < stopped) reached = report.current_tick;
    }
    // It may have made the frame of one more step than it reported.
    constexpr int unreported_ticks = 2;
    for (const InputSample& sample : samples) {
        if (sample.time >= resumed && sample.made_tick > reached + unreported_ticks) {
            return sample.time - resumed;
        }
    }
    return std::nullopt;
}

double milliseconds(std::optional<Clock::duration> duration) {
    return duration ? std::chrono::duration<double, std::milli>(*duration).count() : -1.0;
}

/// What happens to a lone client as it stops, and once it has run again for `hearing_delay`.
struct StopHooks {
    std::function<void(const LoneClient&)> stopping = [](const LoneClient&) {};
    std::function<void(const LoneClient&)> hearing = [](const LoneClient&) {};
    Clock::duration hearing_delay{};
};

/// Stops a lone client for each of the lengths, all at once, and runs each again after its own
/// time. Each must be in step, with its inputs reaching the server again, within a second of
/// waking; the watcher and a client in another lobby, who never stop, must notice nothing.
void stops_check(std::span<const Clock::duration> lengths, const StopHooks& hooks = {}) {
    const ServerProcess server;
    Party party{.wait = real_time_ticks()};
    Player& watcher = party.add(net_link_create(), server.url());
    Player& elsewhere = party.add(net_link_create(), server.url());
    ASSERT_TRUE(party.meet({&watcher}));
    ASSERT_TRUE(party.meet({&elsewhere}));

    std::list<LoneClient> clients;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        clients.emplace_back(server.url(), watcher.net.lobby_code, clients_per_process);
    }
    const auto clients_read = [&] {
        for (LoneClient& client : clients) client.read();
    };
    ASSERT_TRUE(party.until([&] {
        clients_read();
        return std::ranges::all_of(clients, &LoneClient::playing);
    }));
    party.run(ticks_per_second);
    ASSERT_TRUE(link_ready(watcher.net) && link_ready(elsewhere.net));
    const int watcher_states = watcher.shell.worlds_loaded;
    const int elsewhere_states = elsewhere.shell.worlds_loaded;

    // All stop at once, and each runs again after its own time.
    std::vector<Sample> watched, elsewhere_watched;
    std::map<int, std::vector<InputSample>> inputs_watched;  // by member
    std::vector<Clock::time_point> resumed(clients.size());
    std::vector<bool> hearing(clients.size(), false);
    for (const LoneClient& client : clients) hooks.stopping(client);
    const Clock::time_point stopped = Clock::now();
    for (const LoneClient& client : clients) client.stop();
    const Clock::time_point end = stopped + std::ranges::max(lengths) + watched_after_resume;
    while (Clock::now() < end) {
        party.run(1);
        clients_read();
        const Clock::time_point now = Clock::now();
        watched.push_back({now, watcher.session.rollback.confirmed_tick});
        elsewhere_watched.push_back({now, elsewhere.session.rollback.confirmed_tick});
        for (const auto& [member, frame] : watcher.session.rollback.last_confirmed) {
            inputs_watched[member].push_back({now, aim_stamp_tick(frame)});
        }
        std::size_t i = 0;
        for (const LoneClient& client : clients) {
            if (resumed[i] == Clock::time_point{} && now >= stopped + lengths[i]) {
                client.resume();
                resumed[i] = Clock::now();
            }
            if (resumed[i] != Clock::time_point{} && !hearing[i] &&
                now >= resumed[i] + hooks.hearing_delay) {
                hooks.hearing(client);
                hearing[i] = true;
            }
            ++i;
        }
    }

    std::size_t i = 0;
    for (LoneClient& client : clients) {
        const double stop_s = std::chrono::duration<double>(lengths[i]).count();
        const std::string fault = client.setup_fault(stopped, resumed[i]);
        if (!fault.empty()) {
            ADD_FAILURE() << "Broken set-up, not a client out of step: of the clients stopped for "
                          << stop_s << " s, " << fault;
            ++i;
            continue;
        }
        for (const std::vector<Report>& reports : client.players) {
            const std::optional<Clock::duration> time = time_to_step(reports, resumed[i], watched);
            const std::optional<Clock::duration> inputs = time_to_inputs(
                inputs_watched[reports.back().member_id], reports, stopped, resumed[i]);
            std::printf(
                "Stopped for %.1f s: %s, in step after %.0f ms, its inputs at the server after "
                "%.0f ms\n",
                stop_s, reports.back().linked ? "kept its channels" : "lost its channels",
                milliseconds(time), milliseconds(inputs));
            EXPECT_LT(time.value_or(Clock::duration::max()), max_time_to_step) << stop_s;
            EXPECT_LT(inputs.value_or(Clock::duration::max()), max_time_to_inputs) << stop_s;
            if (!time || !inputs) report_print(reports, resumed[i], watched);
        }
        ++i;
    }
    for (const auto& [player, samples, states] :
         {std::tuple{&watcher, &watched, watcher_states},
          std::tuple{&elsewhere, &elsewhere_watched, elsewhere_states}}) {
        const Clock::duration gap = longest_gap(*samples);
        std::printf("%s: confirmations stood still for %.0f ms at most\n",
                    player->profile.name.c_str(), milliseconds(gap));
        EXPECT_LT(gap, max_confirmation_gap);
        EXPECT_EQ(player->shell.worlds_loaded, states);
        EXPECT_FALSE(player->ever_out_of_sync);
    }
}

// Losing what reaches a sleeping client.

constexpr const char* asleep_set = "asleep";

/// A table whose set holds the UDP ports of the clients that sleep, to which nothing arrives.
const std::string filter_setup =
    std::string("nft add table inet sleep && nft add set inet sleep ") + asleep_set +
    " '{ type inet_service; }' && nft add chain inet sleep input '{ type filter hook input "
    "priority 0; }' && nft add rule inet sleep input udp dport @" +
    asleep_set + " drop";

/// The socket inodes of the process.
std::set<std::string> socket_inodes(pid_t pid) {
    std::set<std::string> inodes;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* directory = opendir(folder.c_str());
    if (!directory) return inodes;
    for (dirent* entry; (entry = readdir(directory));) {
        char target[256] = {};
        const std::string link = folder + "/" + entry->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) <= 0) continue;
        const std::string text = target;
        if (text.starts_with("socket:[")) inodes.insert(text.substr(8, text.size() - 9));
    }
    closedir(directory);
    return inodes;
}

/// The local ports of the UDP sockets that the process holds: its peer links'. A client's UDP
/// leaves from 127.0.0.1 as every other's does, so the port is what tells it apart.
std::vector<int> udp_ports(pid_t pid) {
    const std::set<std::string> inodes = socket_inodes(pid);
    std::vector<int> ports;
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream lines(table);
        std::string line;
        std::getline(lines, line);  // the heading
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            if (!inodes.contains(inode)) continue;
            ports.push_back(std::stoi(local.substr(local.find(':') + 1), nullptr, 16));
        }
    }
    return ports;
}

/// Adds the ports to the set, or takes them out.
void asleep_change(const std::vector<int>& ports, const char* change) {
    std::string elements;
    for (const int port : ports) elements += (elements.empty() ? "" : ", ") + std::to_string(port);
    ASSERT_EQ(program_run(
                  {"nft", change, "element", "inet", "sleep", asleep_set, "{ " + elements + " }"}),
              0);
}

}  // namespace

TEST(ServerStops, AStoppedClientIsInStepWithinASecondOfRunningAgainAndNobodyElseNotices) {
    stops_check(stop_lengths);
}

// Here nothing that the server sends reaches a client while it sleeps, nor in the first moments
// after it wakes, as its network comes back: the server's close notice is lost, whether the server
// gave the link up during the sleep or on the client's first late packets, and so are the answers
// to the client's checks.
TEST(ServerStops, AClientThatHeardNothingInItsSleepIsToldAtOnceThatItsLinkIsGone) {
    if (!in_namespace()) {
        const int status = in_namespace_run(filter_setup);
        if (status == namespace_unavailable) {
            GTEST_SKIP() << "Needs a network namespace (unshare -rn), to filter its loopback";
        }
        if (status == namespace_setup_failed) {
            GTEST_SKIP() << "Could not filter the namespace's loopback (nft, of nftables, is "
                            "needed)";
        }
        EXPECT_EQ(status, 0) << "in the namespace";
        return;
    }
    std::map<pid_t, std::vector<int>> silenced;
    const auto stopping = [&](const LoneClient& client) {
        const std::vector<int>& ports = silenced[client.pid()] = udp_ports(client.pid());
        ASSERT_FALSE(ports.empty()) << "the client has no peer link to silence";
        asleep_change(ports, "add");
    };
    const auto hearing = [&](const LoneClient& client) {
        asleep_change(silenced[client.pid()], "delete");
    };
    stops_check(deaf_stop_lengths,
                {.stopping = stopping, .hearing = hearing, .hearing_delay = deaf_after_waking});
}
