// The program LONE_CLIENT_PROGRAM as a child process, and what its clients say after each step.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.hpp"

/// What a lone client says after each of its steps.
struct Report {
    std::chrono::steady_clock::time_point time;
    int confirmed_tick = 0;
    int current_tick = 0;
    bool linked = false;  ///< both its channels are open
    int states = 0;
    int member_id = -1;
    int inputs_tick =
        -1;  ///< for which the newest of its inputs that the server confirmed was made
};

class LoneClient {
public:
    /// `count` clients join the lobby with that code, or with "-" a lobby of their own, from
    /// `address` or else from wherever the system chooses. A wss:// server's certificate must be
    /// in `trust_file`, or else among the system's.
    LoneClient(const std::string& url, const std::string& code, std::size_t count,
               const std::string& address = {}, const std::string& trust_file = {})
        : count_(count) {
        std::vector<std::string> arguments = {LONE_CLIENT_PROGRAM, url, code,
                                              std::to_string(count)};
        if (!address.empty() || !trust_file.empty()) arguments.push_back(address);
        if (!trust_file.empty()) arguments.push_back(trust_file);
        const ChildProcess child =
            child_start(std::move(arguments), /*errors_too=*/false, /*own_group=*/true);
        pid_ = child.pid;
        output_ = child.output;
        fcntl(output_, F_SETFL, O_NONBLOCK);
    }
    LoneClient(const LoneClient&) = delete;
    ~LoneClient() {
        if (!ended()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }

    pid_t pid() const { return pid_; }
    void stop() const { kill(pid_, SIGSTOP); }
    void resume() const { kill(pid_, SIGCONT); }

    /// Why a measurement of a stop from `stopped` to `resumed` says nothing of the clients, or
    /// empty: the process died, or it ran while it should have been stopped.
    std::string setup_fault(std::chrono::steady_clock::time_point stopped,
                            std::chrono::steady_clock::time_point resumed) {
        if (ended()) {
            return WIFSIGNALED(status_)
                       ? std::string("it died of signal ") + strsignal(WTERMSIG(status_))
                       : "it exited with status " + std::to_string(WEXITSTATUS(status_));
        }
        // Its last report before the stop may come a moment after the signal was sent, and its
        // first after it a moment before the time was taken.
        constexpr auto margin = std::chrono::milliseconds(50);
        for (const std::vector<Report>& reports : players) {
            for (const Report& report : reports) {
                if (report.time <= stopped + margin || report.time >= resumed - margin) continue;
                const auto into =
                    std::chrono::duration_cast<std::chrono::milliseconds>(report.time - stopped);
                return "it ran during its stop, " + std::to_string(into.count()) + " ms into it";
            }
        }
        return {};
    }

    /// Takes in what it has written since the last call. Its pipe holds a second or two of it.
    void read() {
        char buffer[4096];
        for (ssize_t count; (count = ::read(output_, buffer, sizeof buffer)) > 0;) {
            pending_.append(buffer, static_cast<std::size_t>(count));
        }
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            std::istringstream line(pending_.substr(0, end));
            pending_.erase(0, end + 1);
            std::size_t number = 0;
            long long nanoseconds = 0;
            int linked = 0;
            Report report;
            line >> number >> nanoseconds >> report.confirmed_tick >> report.current_tick >>
                linked >> report.states >> report.member_id >> report.inputs_tick;
            report.time =
                std::chrono::steady_clock::time_point(std::chrono::nanoseconds(nanoseconds));
            report.linked = linked != 0;
            if (number >= players.size()) players.resize(number + 1);
            players[number].push_back(report);
        }
    }

    /// All its clients are in the sandbox, with both channels open.
    bool playing() const {
        return players.size() == count_ &&
               std::ranges::all_of(players, [](const std::vector<Report>& reports) {
                   return !reports.empty() && reports.back().linked && reports.back().states > 0;
               });
    }

    /// Forgets all but the last report of each client.
    void reports_drop() {
        for (std::vector<Report>& reports : players) {
            if (!reports.empty()) reports.erase(reports.begin(), reports.end() - 1);
        }
    }

    std::vector<std::vector<Report>> players;  ///< the reports of each client

private:
    /// Whether the process is gone, by now or before; `status_` says how.
    bool ended() {
        if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }

    std::size_t count_ = 0;
    pid_t pid_ = 0;
    bool ended_ = false;
    int status_ = 0;
    int output_ = -1;
    std::string pending_;
};
