// How many wrong codes and passwords each address has given lately. A new connection does not start
// afresh, so that nobody can find an unlisted lobby, or a password, by trying them one by one.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "world/limits.hpp"

/// An address has this many wrong answers a minute. Plenty for typing, far too few for a search of
/// the 160,000 codes.
constexpr int max_failed_joins = 100;
constexpr std::int64_t failed_join_window_ticks = 60 * ticks_per_second;

struct FailedJoins {
    /// When each wrong answer of the window was given, oldest first, by address.
    std::map<std::string, std::deque<std::int64_t>, std::less<>> by_address;
};

/// Whether the address has a wrong answer left at server tick `now`.
bool failed_joins_allowed(FailedJoins& joins, std::string_view address, std::int64_t now);

void failed_join_count(FailedJoins& joins, std::string_view address, std::int64_t now);

/// Whole seconds until the address has a wrong answer again; 0 when it has one.
int failed_joins_wait_seconds(FailedJoins& joins, std::string_view address, std::int64_t now);

/// Forgets the answers that have left the window, and the addresses left without any.
void failed_joins_expire(FailedJoins& joins, std::int64_t now);
