#include "server/failed_joins.hpp"

#include <malloc.h>

#include <algorithm>
#include <iterator>

namespace {

/// Below this many groups the table's memory is not worth a look through the heap.
constexpr std::size_t min_groups_to_give_back = 1024;

void expire(std::vector<std::int64_t>& times, std::int64_t now) {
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

/// Freed blocks stay with the process, scattered among those in use, until it is told otherwise.
void memory_give_back(FailedJoins& joins) {
    const std::size_t groups = joins.by_group.size();
    if (joins.peak_groups < min_groups_to_give_back || groups > joins.peak_groups / 2) return;
    malloc_trim(0);
    joins.peak_groups = groups;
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
        joins.peak_groups = std::max(joins.peak_groups, joins.by_group.size());
    }
    times->push_back(now);
}

int failed_joins_wait_seconds(FailedJoins& joins, std::string_view group, std::int64_t now) {
    if (failed_joins_allowed(joins, group, now)) return 0;
    const std::vector<std::int64_t>& times = *recent(joins, group, now);
    const std::int64_t ticks = times[times.size() - static_cast<std::size_t>(joins.limit)] +
                               failed_join_window_ticks - now;
    return static_cast<int>((ticks + ticks_per_second - 1) / ticks_per_second);
}

void failed_joins_expire(FailedJoins& joins, std::int64_t now) {
    for (auto entry = joins.by_group.begin(); entry != joins.by_group.end();) {
        expire(entry->second, now);
        entry = entry->second.empty() ? joins.by_group.erase(entry) : std::next(entry);
    }
    memory_give_back(joins);
}
