/*
 * Keeps the ticks of each address group's recent wrong answers, and allows another while fewer
 * than `limit` lie in the window. Every query first drops the group's own expired times, so its
 * answer does not depend on failed_joins_expire, the sweep that removes groups left empty.
 */
#include "server/failed_joins.hpp"

#include <algorithm>
#include <iterator>

namespace {

void expire(std::vector<std::int64_t>& times, std::int64_t now) {
    // The search stops at the first time still in the window, which relies on the order of the
    // list: `now` must not go backwards between calls.
    const auto kept = std::ranges::find_if(
        times, [&](std::int64_t time) { return time + failed_join_window_ticks > now; });
    times.erase(times.begin(), kept);
}

/// Null when the group has given no wrong answer in the window.
std::vector<std::int64_t>* recent(FailedJoins& joins, std::string_view group, std::int64_t now) {
    const auto found = joins.by_group.find(group);
    if (found == joins.by_group.end()) return nullptr;
    expire(found->second, now);
    return &found->second;
}

}  // namespace

bool failed_joins_allowed(FailedJoins& joins, std::string_view group, std::int64_t now) {
    const std::vector<std::int64_t>* times = recent(joins, group, now);
    return !times || std::ssize(*times) < joins.limit;
}

void failed_join_count(FailedJoins& joins, std::string_view group, std::int64_t now) {
    std::vector<std::int64_t>* times = recent(joins, group, now);
    if (!times) {
        times =
            &joins.by_group.emplace(std::string(group), std::vector<std::int64_t>{}).first->second;
        joins.memory.count(joins.by_group.size());
    }
    times->push_back(now);
}

int failed_joins_wait_seconds(FailedJoins& joins, std::string_view group, std::int64_t now) {
    if (failed_joins_allowed(joins, group, now)) return 0;
    const std::vector<std::int64_t>& times = *recent(joins, group, now);
    // The wait lasts until fewer than `limit` times remain. With a limit of 3 and times 10, 20, 30
    // and 40, that is when index 4 - 3 = 1, the 20, expires. The division then rounds up to whole
    // seconds.
    const std::int64_t ticks = times[times.size() - static_cast<std::size_t>(joins.limit)] +
                               failed_join_window_ticks - now;
    return static_cast<int>((ticks + ticks_per_second - 1) / ticks_per_second);
}

void failed_joins_expire(FailedJoins& joins, std::int64_t now) {
    for (auto entry = joins.by_group.begin(); entry != joins.by_group.end();) {
        expire(entry->second, now);
        entry = entry->second.empty() ? joins.by_group.erase(entry) : std::next(entry);
    }
    joins.memory.count(joins.by_group.size());
}
