// The CPU time that another process has taken, user and system, as /proc tells it: how much of
// the machine a server under test spent, whatever else the machine was busy with.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

/// From a `stat` file of /proc: its user and system time, in the system's clock ticks.
inline long cpu_ticks_read(const std::string& stat_file) {
    std::ifstream stat(stat_file);
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The fields after the name, which is in parentheses, start with the state (the third).
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    std::string field;
    for (int skipped = 3; skipped < 14; ++skipped) fields >> field;
    long user = 0;
    long system = 0;
    fields >> user >> system;
    return user + system;
}

inline std::chrono::nanoseconds cpu_ticks_time(long ticks) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(
        static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK))));
}

/// Of all the process's threads.
inline std::chrono::nanoseconds process_time(pid_t pid) {
    return cpu_ticks_time(cpu_ticks_read("/proc/" + std::to_string(pid) + "/stat"));
}

/// Of its main thread alone: a server's loop.
inline std::chrono::nanoseconds loop_time(pid_t pid) {
    const std::string process = std::to_string(pid);
    return cpu_ticks_time(cpu_ticks_read("/proc/" + process + "/task/" + process + "/stat"));
}
