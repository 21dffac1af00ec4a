/*
 * Logs failed handshakes in a bounded number of lines. A group's first failure gets a line at
 * once, and later ones are counted and told together when its window ends. Failures of groups
 * beyond the limits go into the shared count `others`, and `set_aside` remembers groups that lost
 * their place. Each failure first runs handshake_log_expire, so that ended windows are told and
 * cleared before it is placed; handshake_log_flush tells what is left without waiting.
 */
#include "server/handshake_log.hpp"

#include <algorithm>

namespace {

std::string times_text(int count) {
    return std::to_string(count) + (count == 1 ? " more time" : " more times");
}

void count_add(HandshakeLog::Count& count, std::string_view group, std::string_view reason,
               LogClock::time_point now) {
    // This opens the window of `others`, which starts with the first failure counted and not when
    // others_write resets it. A known group's window is still open here, since
    // handshake_log_expire has just run.
    if (count.untold == 0 && count.window_end <= now) count.window_end = now + handshake_log_window;
    ++count.untold;
    count.group = group;
    count.last_reason = reason;
}

/// Whether a minute has ended with failures to tell. The next begins with the next failure.
bool count_due(const HandshakeLog::Count& count, LogClock::time_point now) {
    return count.untold > 0 && count.window_end <= now;
}

void group_count_write(HandshakeLog& log, const std::string& group,
                       const HandshakeLog::Count& count) {
    log.write("Handshake failed " + times_text(count.untold) + " from " + group +
              " in the last minute, the last time: " + count.last_reason);
}

void others_write(HandshakeLog& log) {
    log.write("Handshake failed " + times_text(log.others.untold) +
              " from other address groups in the last minute, the last time from " +
              log.others.group + ": " + log.others.last_reason);
    log.others = {};
}

/// Whether another group may have a line of its own in this minute.
bool new_line_allowed(HandshakeLog& log, LogClock::time_point now) {
    // Counts lines, not groups held: setting a group aside frees a place, but earns no further
    // line in this window.
    if (log.new_lines_window_end <= now) {
        log.new_lines_window_end = now + handshake_log_window;
        log.new_lines = 0;
    }
    return log.new_lines < handshake_log_max_groups;
}

void set_aside_add(HandshakeLog& log, const std::string& group, LogClock::time_point now) {
    // When full, the entry that would end first makes room, which is the group that has been quiet
    // longest.
    if (log.set_aside.size() >= handshake_log_max_set_aside) {
        log.set_aside.erase(std::ranges::min_element(
            log.set_aside, [](const auto& a, const auto& b) { return a.second < b.second; }));
    }
    log.set_aside.insert_or_assign(group, now + handshake_log_window);
}

/// Gives the place of the group that failed most since its line (the one whose minute ends first,
/// among equals) to a new one. Its failures not yet told go into the others' count.
void group_set_aside(HandshakeLog& log, LogClock::time_point now) {
    const auto most = std::ranges::max_element(log.groups, [](const auto& a, const auto& b) {
        if (a.second.untold != b.second.untold) return a.second.untold < b.second.untold;
        return a.second.window_end > b.second.window_end;
    });
    const HandshakeLog::Count& count = most->second;
    if (count.untold > 0) {
        if (log.others.untold == 0 && log.others.window_end <= now) {
            log.others.window_end = now + handshake_log_window;
        }
        log.others.untold += count.untold;
        log.others.group = most->first;
        log.others.last_reason = count.last_reason;
    }
    // `count` and `most->first` live in the map's entry, so the erase has to come last.
    set_aside_add(log, most->first, now);
    log.groups.erase(most);
}

}  // namespace

void handshake_log_failure(HandshakeLog& log, std::string_view group, std::string_view reason,
                           LogClock::time_point now) {
    handshake_log_expire(log, now);
    if (const auto known = log.groups.find(group); known != log.groups.end()) {
        return count_add(known->second, group, reason, now);
    }
    if (const auto aside = log.set_aside.find(group); aside != log.set_aside.end()) {
        // Each failure renews the time, so a group stays aside until it has been quiet for a whole
        // window.
        aside->second = now + handshake_log_window;
        return count_add(log.others, group, reason, now);
    }
    if (!new_line_allowed(log, now)) return count_add(log.others, group, reason, now);
    if (log.groups.size() >= handshake_log_max_groups) group_set_aside(log, now);
    ++log.new_lines;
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
            // After a whole window without a failure the group is forgotten, and its next failure
            // may get a line at once.
            entry = log.groups.erase(entry);
        } else {
            // A group that fails three times in its first window has one line already and now gets
            // "2 more times". It keeps its place for another window, and is dropped if that one
            // stays quiet.
            group_count_write(log, entry->first, count);
            count = {.window_end = now + handshake_log_window};
            ++entry;
        }
    }
    std::erase_if(log.set_aside, [&](const auto& entry) { return entry.second <= now; });
    if (count_due(log.others, now)) others_write(log);
}

void handshake_log_flush(HandshakeLog& log) {
    for (auto& [group, count] : log.groups) {
        if (count.untold > 0) group_count_write(log, group, count);
        // The window itself runs on, so a failure after the flush is counted and gets no line of
        // its own.
        count.untold = 0;
    }
    if (log.others.untold > 0) others_write(log);
}
