// The program LONE_CLIENT_PROGRAM as a child process, and what its clients say after each step.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
};

class LoneClient {
public:
    /// `count` clients join the lobby with that code, or with "-" a lobby of their own, from
    /// `address` or else from wherever the system chooses.
    LoneClient(const std::string& url, const std::string& code, std::size_t count,
               const std::string& address = {})
        : count_(count) {
        std::vector<std::string> arguments = {LONE_CLIENT_PROGRAM, url, code,
                                              std::to_string(count)};
        if (!address.empty()) arguments.push_back(address);
        const ChildProcess child = child_start(std::move(arguments), /*errors_too=*/false);
        pid_ = child.pid;
        output_ = child.output;
        fcntl(output_, F_SETFL, O_NONBLOCK);
    }
    LoneClient(const LoneClient&) = delete;
    ~LoneClient() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(output_);
    }

    void stop() const { kill(pid_, SIGSTOP); }
    void resume() const { kill(pid_, SIGCONT); }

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
                linked >> report.states;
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
    std::size_t count_ = 0;
    pid_t pid_ = 0;
    int output_ = -1;
    std::string pending_;
};
