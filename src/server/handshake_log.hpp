// The log of callers whose handshakes failed, so that a host can see why a friend cannot connect:
// the address group (address_group.hpp) and the reason. A flood adds a few lines: a group's first
// failure is told at once, and those that follow within the minute are counted and told together
// at its end. Only a few groups have lines of their own in a minute; the failures of the rest are
// counted together, so that a flood from many addresses adds as few lines as one from a single one.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

using LogClock = std::chrono::steady_clock;

/// The time between two lines about one group.
inline constexpr std::chrono::seconds handshake_log_window{60};
/// Groups with lines of their own at once; a ninth waits until one of them has been quiet for a
/// minute, and meanwhile its failures count among the others'.
inline constexpr std::size_t handshake_log_max_groups = 8;

struct HandshakeLog {
    /// Failures since a group's last line, and what the last of them was.
    struct Count {
        LogClock::time_point window_end;
        int untold = 0;
        std::string group;  ///< of the last failure, for the others' count
        std::string last_reason;
    };

    /// Takes each line, without its end.
    std::function<void(const std::string& line)> write;
    std::map<std::string, Count, std::less<>> groups;
    /// Of the groups that have no line of their own.
    Count others;
};

void handshake_log_failure(HandshakeLog& log, std::string_view group, std::string_view reason,
                           LogClock::time_point now);

/// Tells the counts of the minutes that have ended, and forgets the groups that were quiet in
/// theirs. Call it every second or so.
void handshake_log_expire(HandshakeLog& log, LogClock::time_point now);
