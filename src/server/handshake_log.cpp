#include "server/handshake_log.hpp"

namespace {

std::string times_text(int count) {
    return std::to_string(count) + (count == 1 ? " more time" : " more times");
}

void count_add(HandshakeLog::Count& count, std::string_view group, std::string_view reason,
               LogClock::time_point now) {
    if (count.untold == 0 && count.window_end <= now) count.window_end = now + handshake_log_window;
    ++count.untold;
    count.group = group;
    count.last_reason = reason;
}

/// Whether a minute has ended with failures to tell. The next begins with the next failure.
bool count_due(const HandshakeLog::Count& count, LogClock::time_point now) {
    return count.untold > 0 && count.window_end <= now;
}

}  // namespace

void handshake_log_failure(HandshakeLog& log, std::string_view group, std::string_view reason,
                           LogClock::time_point now) {
    handshake_log_expire(log, now);
    if (const auto known = log.groups.find(group); known != log.groups.end()) {
        return count_add(known->second, group, reason, now);
    }
    if (log.groups.size() >= handshake_log_max_groups) {
        return count_add(log.others, group, reason, now);
    }
    log.groups.emplace(std::string(group),
                       HandshakeLog::Count{.window_end = now + handshake_log_window});
    log.write("Handshake failed from " + std::string(group) + ": " +
              (reason.empty() ? "for a reason unknown" : std::string(reason)));
}

void handshake_log_expire(HandshakeLog& log, LogClock::time_point now) {
    for (auto entry = log.groups.begin(); entry != log.groups.end();) {
        HandshakeLog::Count& count = entry->second;
        if (count.window_end > now) {
            ++entry;
        } else if (count.untold == 0) {
            entry = log.groups.erase(entry);
        } else {
            log.write("Handshake failed " + times_text(count.untold) + " from " + entry->first +
                      " in the last minute, the last time: " + count.last_reason);
            count = {.window_end = now + handshake_log_window};
            ++entry;
        }
    }
    if (count_due(log.others, now)) {
        log.write("Handshake failed " + times_text(log.others.untold) +
                  " from other address groups in the last minute, the last time from " +
                  log.others.group + ": " + log.others.last_reason);
        log.others = {};
    }
}
