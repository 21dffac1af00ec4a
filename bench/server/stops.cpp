// How soon a lobby whose clients were all stopped at once, as one machine's sleep stops them, is in
// step again, and whether the server's other lobbies notice. Four lobbies of 16 real clients, each
// lobby in a process of its own and at a loopback address of its own; the first is stopped and
// continued, for each length three times, each time as a new lobby. The traffic is all of
// loopback's, so run it where nothing else uses that:
//   unshare -rn sh -c 'ip link set lo up && kerfuffle-stops [--tls] [SECONDS...]'
// Lengths given in seconds are measured once each in place of the whole table. With --tls the
// server has a certificate of its own making, which the clients trust, and they sign in over wss.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/certificate.hpp"
#include "support/lone_client.hpp"
#include "support/server_process.hpp"
#include "world/limits.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::array<Clock::duration, 9> stop_lengths = {500ms, 1s, 2s,  5s, 7500ms,
                                                         8s,    9s, 10s, 15s};
constexpr int runs_per_length = 3;

/// The stopped lobby's, then the others'. The server counts its connections by address.
constexpr std::array<const char*, 4> lobby_addresses = {"127.0.0.2", "127.0.0.3", "127.0.0.4",
                                                        "127.0.0.5"};
constexpr std::size_t clients_per_lobby = max_fighters;

/// Time for the links to settle once all are playing, before the stop.
constexpr Clock::duration settle_time = 2s;
constexpr Clock::duration watched_after_resume = 3s;
constexpr Clock::duration max_time_to_play = 30s;
constexpr auto poll_period = std::chrono::nanoseconds(std::chrono::seconds(1)) / ticks_per_second;

/// A client whose confirmed tick is this close to where it would be had it never stopped is in
/// step: as far ahead of a steady client as it was, in the middle, in the time before the stop.
constexpr int in_step_ticks = 10;
constexpr Clock::duration lead_measured = 1s;
/// In step this much later than it first was, it was not yet for good.
constexpr Clock::duration relapse_allowance = 500ms;
constexpr Clock::duration max_time_to_step = 1s;
constexpr Clock::duration max_time_to_inputs = 1s;
/// It may have made the frame of one more step than it reported before the stop.
constexpr int unreported_ticks = 2;

/// The last report at or before that time, else the first.
const Report& report_at(const std::vector<Report>& reports, Clock::time_point time) {
    const Report* found = &reports.front();
    for (const Report& report : reports) {
        if (report.time > time) break;
        found = &report;
    }
    return *found;
}

/// The longest time in which the ticks confirmed did not move on, from `since`.
Clock::duration longest_gap(const std::vector<Report>& reports, Clock::time_point since) {
    Clock::duration gap{};
    int confirmed = report_at(reports, since).confirmed_tick;
    for (const Report& report : reports) {
        if (report.time <= since || report.confirmed_tick == confirmed) continue;
        gap = std::max(gap, report.time - since);
        since = report.time;
        confirmed = report.confirmed_tick;
    }
    return std::max(gap, reports.back().time - since);
}

/// How far the client's confirmed tick is ahead of the clock's, in the middle, before the stop.
int lead_before(const std::vector<Report>& reports, const std::vector<Report>& clock,
                Clock::time_point stopped) {
    std::vector<int> leads;
    for (const Report& report : reports) {
        if (report.time < stopped - lead_measured || report.time > stopped) continue;
        leads.push_back(report.confirmed_tick - report_at(clock, report.time).confirmed_tick);
    }
    if (leads.empty()) return 0;
    std::ranges::nth_element(leads, leads.begin() + leads.size() / 2);
    return leads[leads.size() / 2];
}

/// From running again until its first report in step, if it stays so; none if never. `clock` is
/// a client that never stopped, whose room ticks with the same server.
std::optional<Clock::duration> time_to_step(const std::vector<Report>& reports,
                                            const std::vector<Report>& clock,
                                            Clock::time_point stopped, Clock::time_point resumed) {
    const int lead = lead_before(reports, clock, stopped);
    std::optional<Clock::duration> first;
    for (const Report& report : reports) {
        if (report.time < resumed) continue;
        const int expected = report_at(clock, report.time).confirmed_tick + lead;
        const bool in_step = report.confirmed_tick >= expected - in_step_ticks;
        if (in_step && !first) first = report.time - resumed;
        if (!in_step && first && report.time - resumed > *first + relapse_allowance) {
            return std::nullopt;
        }
    }
    return first;
}

/// From running again until the client saw the server confirm an input that it made after it
/// woke, for a tick past all that it had reached before; none if never. This is when the server
/// had it, and the way back.
std::optional<Clock::duration> time_to_inputs(const std::vector<Report>& reports,
                                              Clock::time_point stopped,
                                              Clock::time_point resumed) {
    int reached = 0;
    for (const Report& report : reports) {
        if (report.time < stopped) reached = report.current_tick;
        if (report.time >= resumed && report.inputs_tick > reached + unreported_ticks) {
            return report.time - resumed;
        }
    }
    return std::nullopt;
}

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

/// The later of the two, where none is later than any.
std::optional<Clock::duration> worse(std::optional<Clock::duration> one,
                                     std::optional<Clock::duration> other) {
    if (!one || !other) return std::nullopt;
    return std::max(*one, *other);
}

struct Outcome {
    std::optional<Clock::duration> worst;         ///< none when a client never came back in step
    std::optional<Clock::duration> worst_inputs;  ///< none when one's inputs never came back
    int channels_lost = 0;
    Clock::duration others_wait{};
    std::string setup_fault;  ///< why the row says nothing of the clients, if it does not
};

class Bench {
public:
    Bench(const ServerProcess& server, std::string trust_file)
        : url_(server.url()), trust_file_(std::move(trust_file)) {
        for (std::size_t i = 1; i < lobby_addresses.size(); ++i) {
            steady_.emplace_back(url_, "-", clients_per_lobby, lobby_addresses[i], trust_file_);
        }
    }

    bool start() {
        return until([&] { return std::ranges::all_of(steady_, &LoneClient::playing); }, nullptr);
    }

    std::optional<Outcome> measure(Clock::duration stop_length) {
        LoneClient stopped(url_, "-", clients_per_lobby, lobby_addresses[0], trust_file_);
        if (!until([&] { return stopped.playing(); }, &stopped)) return std::nullopt;
        for (LoneClient& client : steady_) client.reports_drop();
        wait_until(Clock::now() + settle_time, stopped);

        const Clock::time_point stop_time = Clock::now();
        stopped.stop();
        wait_until(stop_time + stop_length, stopped);
        const Clock::time_point resume_time = Clock::now();
        stopped.resume();
        wait_until(resume_time + watched_after_resume, stopped);
        return outcome(stopped, stop_time, resume_time);
    }

private:
    void read_all(LoneClient* stopped) {
        if (stopped) stopped->read();
        for (LoneClient& client : steady_) client.read();
    }

    /// Keeps reading, as a client whose pipe is full waits for it.
    void wait_until(Clock::time_point end, LoneClient& stopped) {
        for (Clock::time_point next = Clock::now(); next < end; next += poll_period) {
            std::this_thread::sleep_until(next);
            read_all(&stopped);
        }
    }

    bool until(const std::function<bool()>& done, LoneClient* stopped) {
        const Clock::time_point end = Clock::now() + max_time_to_play;
        while (!done() && Clock::now() < end) {
            std::this_thread::sleep_for(poll_period);
            read_all(stopped);
        }
        return done();
    }

    Outcome outcome(LoneClient& stopped, Clock::time_point stop_time,
                    Clock::time_point resume_time) const {
        Outcome outcome{.worst = Clock::duration{},
                        .worst_inputs = Clock::duration{},
                        .setup_fault = stopped.setup_fault(stop_time, resume_time)};
        const std::vector<Report>& clock = steady_.front().players.front();
        for (const std::vector<Report>& reports : stopped.players) {
            outcome.worst =
                worse(outcome.worst, time_to_step(reports, clock, stop_time, resume_time));
            outcome.worst_inputs =
                worse(outcome.worst_inputs, time_to_inputs(reports, stop_time, resume_time));
            if (!reports.back().linked) ++outcome.channels_lost;
        }
        for (const LoneClient& client : steady_) {
            for (const std::vector<Report>& reports : client.players) {
                outcome.others_wait =
                    std::max(outcome.others_wait, longest_gap(reports, stop_time));
            }
        }
        return outcome;
    }

    std::string url_;
    std::string trust_file_;
    std::list<LoneClient> steady_;
};

std::string worst_text(std::optional<Clock::duration> worst) {
    return worst ? std::to_string(std::lround(milliseconds(*worst))) : "never";
}

void row_print(Clock::duration length, int run, const Outcome& outcome) {
    std::printf("%8.1f  %3d  %23s  %25s  %7d of %zu  %25.0f",
                std::chrono::duration<double>(length).count(), run,
                worst_text(outcome.worst).c_str(), worst_text(outcome.worst_inputs).c_str(),
                outcome.channels_lost, clients_per_lobby, milliseconds(outcome.others_wait));
    if (!outcome.setup_fault.empty())
        std::printf("  broken set-up: %s", outcome.setup_fault.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

bool in_time(const Outcome& outcome) {
    return outcome.setup_fault.empty() && outcome.worst && *outcome.worst < max_time_to_step &&
           outcome.worst_inputs && *outcome.worst_inputs < max_time_to_inputs;
}

}  // namespace

int main(int argc, char** argv) {
    const bool tls = argc > 1 && std::string_view(argv[1]) == "--tls";
    const int first_length = tls ? 2 : 1;
    std::vector<Clock::duration> lengths;
    for (const Clock::duration length : stop_lengths) {
        for (int run = 0; run < runs_per_length; ++run) lengths.push_back(length);
    }
    if (argc > first_length) lengths.clear();
    for (int i = first_length; i < argc; ++i) {
        lengths.push_back(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(std::atof(argv[i]))));
    }

    const Certificate certificate;
    if (tls && !certificate.made) return EXIT_FAILURE;
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0"};
    if (tls) {
        arguments.insert(arguments.end(), {"--cert", certificate.file, "--key", certificate.key});
    }
    const ServerProcess server(arguments);
    Bench bench(server, tls ? certificate.file : "");
    if (!bench.start()) return EXIT_FAILURE;

    std::printf("%zu lobbies of %zu clients over %s; the first lobby's process is stopped\n\n",
                lobby_addresses.size(), clients_per_lobby, tls ? "wss://" : "ws://");
    std::printf(
        "stop (s)  run  worst time to step (ms)  worst time to inputs (ms)  channels lost  "
        "others' longest wait (ms)\n");
    bool all_in_time = true;
    int run = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        run = i > 0 && lengths[i - 1] == lengths[i] ? run + 1 : 1;
        const std::optional<Outcome> outcome = bench.measure(lengths[i]);
        if (!outcome) return EXIT_FAILURE;
        all_in_time = all_in_time && in_time(*outcome);
        row_print(lengths[i], run, *outcome);
    }
    std::printf(
        "\nEvery client in step, and its inputs confirmed, within %.0f ms of waking: %s\n"
        "(Time to inputs: until the client saw the server confirm an input that it made after "
        "waking.)\n",
        milliseconds(max_time_to_step), all_in_time ? "yes" : "no");
    return all_in_time ? EXIT_SUCCESS : EXIT_FAILURE;
}
