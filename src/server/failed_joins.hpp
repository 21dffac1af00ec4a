// How many wrong codes and passwords each address group has given lately. A new connection does
// not start afresh, so that nobody can find an unlisted lobby, or a password, by trying them one by
// one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "transport/burst_memory.hpp"
#include "world/limits.hpp"

/// An address group has this many wrong answers a minute. Plenty for typing, far too few for a
/// search of the 160,000 codes.
constexpr int max_failed_joins = 100;
/// An IPv6 site (see address_group.hpp), which holds thousands of /64s, has this many together:
/// three hosts' worth, so that a search of the codes still takes it some nine hours.
constexpr int max_failed_joins_per_site = 300;
constexpr std::int64_t failed_join_window_ticks = 60 * ticks_per_second;
/// Below this many groups the table's memory is not worth a look through the heap; it goes back
/// once half of them have gone.
constexpr std::size_t failed_join_groups_to_give_back = 1024;
constexpr std::size_t failed_join_groups_give_back_fraction = 2;

struct FailedJoins {
    /// Wrong answers that each group has in a window.
    int limit = max_failed_joins;
    /// When each wrong answer of the window was given, oldest first, by address group. Only groups
    /// with a wrong answer in the window are kept.
    std::map<std::string, std::vector<std::int64_t>, std::less<>> by_group;
    /// Gives back the memory of the groups of a flood once most of them have gone.
    BurstMemory memory{failed_join_groups_to_give_back, failed_join_groups_give_back_fraction};
};

/// Whether the group has a wrong answer left at server tick `now`.
bool failed_joins_allowed(FailedJoins& joins, std::string_view group, std::int64_t now);

void failed_join_count(FailedJoins& joins, std::string_view group, std::int64_t now);

/// Whole seconds until the group has a wrong answer again; 0 when it has one.
int failed_joins_wait_seconds(FailedJoins& joins, std::string_view group, std::int64_t now);

/// Forgets the answers that have left the window, and the groups left without any. Once most of a
/// flood's groups have gone, their memory goes back to the system.
void failed_joins_expire(FailedJoins& joins, std::int64_t now);
