// When the listener lets a TLS caller's handshake take its costly first step, the answer to the
// ClientHello, which signs with the server's key: about 0.1 ms for a P-256 key and 1 ms for an
// RSA-2048 one, on the loop that also runs the rooms. Each address group (address_group.hpp) has a
// token bucket of such steps, and so have all groups together; groups take turns. A caller over
// the budget just waits, its bytes left in the system's buffers, within its deadlines.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace std::chrono_literals;

/// A caller's first record, the ClientHello, follows its connection within a round trip. This
/// leaves room for a slow link and a lost segment or two (resent after 1 s at first), and lets a
/// silent caller hold its place for far less than the 10 s that the whole handshake may take.
inline constexpr auto tls_first_record_timeout = 3s;

struct TokenRule {
    double per_second = 0;
    /// Tokens that a full bucket holds: what may go at once after a quiet spell.
    double burst = 0;
};

/// Each group: a household's players (the server takes 24 of one group) all get in within 2 s of
/// a restart, while one host's flood costs the loop at most 8 steps a second.
inline constexpr TokenRule tls_group_handshakes = {.per_second = 8, .burst = 8};
/// All groups: 256 a second is every unfinished caller's place filled anew each second, at a cost
/// of 3 % of the loop with a P-256 key (25 % with RSA-2048). The burst is what the loop may do in
/// one go before the rooms' ticks have their turn again (see `tls_admission_slice`).
inline constexpr TokenRule tls_all_handshakes = {.per_second = 256, .burst = 32};
/// First steps taken in one turn of the loop stop after this long, so that a burst delays a tick
/// by little more than one step: a tick is 16.7 ms.
inline constexpr std::chrono::microseconds tls_admission_slice = 2ms;

/// Callers wait here, by ticket, until their turn.
class HandshakeBudget {
public:
    using Ticket = std::uint64_t;
    using Time = std::chrono::microseconds;

    HandshakeBudget(TokenRule each_group, TokenRule all);

    /// The ticket must be new.
    void wait(Ticket ticket, std::string_view group, Time now);
    /// For a caller that is gone before its turn. An unknown ticket is ignored.
    void leave(Ticket ticket);
    /// The next ticket that may go ahead now, taking the groups in turn, or nothing.
    std::optional<Ticket> admit(Time now);
    /// When `admit` may give a ticket next. Nothing while none waits.
    std::optional<Time> next_admission(Time now) const;

    std::size_t waiting() const { return ticket_groups_.size(); }

private:
    struct Bucket {
        double tokens = 0;
        Time filled_at{};

        double tokens_at(const TokenRule& rule, Time now) const;
        /// How long until it holds a whole token.
        Time wait_for_one(const TokenRule& rule, Time now) const;
        void take(const TokenRule& rule, Time now);
    };
    struct Group {
        Bucket bucket;
        std::deque<Ticket> waiting;
    };

    /// Forgets the groups that nobody waits for and whose bucket is full again.
    void groups_forget(Time now);

    TokenRule each_group_;
    TokenRule all_;
    Bucket all_bucket_;
    std::map<std::string, Group, std::less<>> groups_;
    /// The groups that have callers waiting, the next to be served first.
    std::deque<std::string> turns_;
    std::unordered_map<Ticket, std::string> ticket_groups_;
    std::size_t groups_after_forgetting_ = 0;
};
