// The log of callers whose handshakes failed, so that a host can see why a friend cannot connect:
// the address group (address_group.hpp) and the reason. A flood adds a few lines: a group's first
// failure is told at once, and those that follow within the minute are counted and told together
// at its end. Only a few groups have lines of their own at once, and only a few new ones a minute;
// the failures of the rest are counted together, so that a flood from many addresses adds as few
// lines as one from a single one. When every place is taken, a new group takes the place of the
// group that failed most since its line, which is set aside: sources that keep failing, such as
// scanners, cannot keep a friend's failure out of the log.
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
/// Groups with lines of their own at once, and new groups given a line in a minute.
inline constexpr std::size_t handshake_log_max_groups = 8;
/// Groups that gave their place up, whose failures count among the others' until they have been
/// quiet for a minute. Beyond this many, the one quiet for longest is forgotten.
inline constexpr std::size_t handshake_log_max_set_aside = 64;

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
    /// When each group that gave its place up stops counting among the others.
    std::map<std::string, LogClock::time_point, std::less<>> set_aside;
    /// Of the groups that have no line of their own.
    Count others;
    /// The minute in which `new_lines` groups were given a line of their own.
    LogClock::time_point new_lines_window_end;
    std::size_t new_lines = 0;
};

void handshake_log_failure(HandshakeLog& log, std::string_view group, std::string_view reason,
                           LogClock::time_point now);

/// Tells the counts of the minutes that have ended, and forgets the groups that were quiet in
/// theirs. Call it every second or so.
void handshake_log_expire(HandshakeLog& log, LogClock::time_point now);

/// Tells every count not yet told, as the server ends.
void handshake_log_flush(HandshakeLog& log);
