// Clients whose whole process stops for seconds, as a closed lid or a debugger stops it, and then
// runs on: the real program, real clients and real sockets.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "support/lone_client.hpp"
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
constexpr Clock::duration watched_after_resume = 3s;

/// A client whose confirmed tick is this close to that of a client who never stopped is in step.
constexpr int in_step_ticks = 10;
constexpr Clock::duration max_time_to_step = 1s;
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

TEST(ServerStops, AStoppedClientIsInStepWithinASecondOfRunningAgainAndNobodyElseNotices) {
    const ServerProcess server;
    Party party{.wait = [next = Clock::now()]() mutable {
        next += std::chrono::nanoseconds(std::chrono::seconds(1)) / ticks_per_second;
        std::this_thread::sleep_until(next);
    }};
    Player& watcher = party.add(net_link_create(), server.url());
    Player& elsewhere = party.add(net_link_create(), server.url());
    ASSERT_TRUE(party.meet({&watcher}));
    ASSERT_TRUE(party.meet({&elsewhere}));

    std::list<LoneClient> clients;
    for (std::size_t i = 0; i < std::size(stop_lengths); ++i) {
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
    std::vector<Clock::time_point> resumed(clients.size());
    const Clock::time_point stopped = Clock::now();
    for (const LoneClient& client : clients) client.stop();
    const Clock::time_point end =
        stopped + stop_lengths[std::size(stop_lengths) - 1] + watched_after_resume;
    while (Clock::now() < end) {
        party.run(1);
        clients_read();
        const Clock::time_point now = Clock::now();
        watched.push_back({now, watcher.session.rollback.confirmed_tick});
        elsewhere_watched.push_back({now, elsewhere.session.rollback.confirmed_tick});
        std::size_t i = 0;
        for (const LoneClient& client : clients) {
            if (resumed[i] == Clock::time_point{} && now >= stopped + stop_lengths[i]) {
                client.resume();
                resumed[i] = Clock::now();
            }
            ++i;
        }
    }

    std::size_t i = 0;
    for (const LoneClient& client : clients) {
        const double stop_s = std::chrono::duration<double>(stop_lengths[i]).count();
        for (const std::vector<Report>& reports : client.players) {
            const std::optional<Clock::duration> time = time_to_step(reports, resumed[i], watched);
            std::printf("Stopped for %.1f s: %s, in step after %.0f ms\n", stop_s,
                        reports.back().linked ? "kept its channels" : "lost its channels",
                        time ? std::chrono::duration<double, std::milli>(*time).count() : -1.0);
            EXPECT_LT(time.value_or(Clock::duration::max()), max_time_to_step) << stop_s;
            if (!time) report_print(reports, resumed[i], watched);
        }
        ++i;
    }
    for (const auto& [player, samples, states] :
         {std::tuple{&watcher, &watched, watcher_states},
          std::tuple{&elsewhere, &elsewhere_watched, elsewhere_states}}) {
        const Clock::duration gap = longest_gap(*samples);
        std::printf("%s: confirmations stood still for %.0f ms at most\n",
                    player->profile.name.c_str(),
                    std::chrono::duration<double, std::milli>(gap).count());
        EXPECT_LT(gap, max_confirmation_gap);
        EXPECT_EQ(player->shell.worlds_loaded, states);
        EXPECT_FALSE(player->ever_out_of_sync);
    }
}

}  // namespace
