#include "server/failed_joins.hpp"

#include <iterator>

namespace {

void expire(std::deque<std::int64_t>& times, std::int64_t now) {
    while (!times.empty() && times.front() + failed_join_window_ticks <= now) times.pop_front();
}

/// Null when the address has given no wrong answer in the window.
std::deque<std::int64_t>* recent(FailedJoins& joins, std::string_view address, std::int64_t now) {
    const auto found = joins.by_address.find(address);
    if (found == joins.by_address.end()) return nullptr;
    expire(found->second, now);
    return &found->second;
}

}  // namespace

bool failed_joins_allowed(FailedJoins& joins, std::string_view address, std::int64_t now) {
    const std::deque<std::int64_t>* times = recent(joins, address, now);
    return !times || std::ssize(*times) < max_failed_joins;
}

void failed_join_count(FailedJoins& joins, std::string_view address, std::int64_t now) {
    std::deque<std::int64_t>* times = recent(joins, address, now);
    if (!times)
        times = &joins.by_address.emplace(std::string(address), std::deque<std::int64_t>{})
                     .first->second;
    times->push_back(now);
}

int failed_joins_wait_seconds(FailedJoins& joins, std::string_view address, std::int64_t now) {
    if (failed_joins_allowed(joins, address, now)) return 0;
    const std::deque<std::int64_t>& times = *recent(joins, address, now);
    const std::int64_t ticks =
        times[times.size() - max_failed_joins] + failed_join_window_ticks - now;
    return static_cast<int>((ticks + ticks_per_second - 1) / ticks_per_second);
}

void failed_joins_expire(FailedJoins& joins, std::int64_t now) {
    for (auto entry = joins.by_address.begin(); entry != joins.by_address.end();) {
        expire(entry->second, now);
        entry = entry->second.empty() ? joins.by_address.erase(entry) : std::next(entry);
    }
}
