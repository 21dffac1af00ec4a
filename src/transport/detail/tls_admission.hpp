// When the listener lets a TLS caller's handshake take its costly first step, the answer to the
// ClientHello: the key exchange and a signature with the server's key. That takes the loop, which
// also runs the rooms, from 0.1 ms (X25519 and a P-256 key) to 5 ms (P-384, RSA-4096). Each address
// group (address_group.hpp) has a token bucket of first steps, and all groups together one of the
// loop's time spent on handshakes; groups take turns. A caller over the budget just waits, its
// bytes left in the system's buffers, within its deadlines.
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

/// Each group, in first steps: a household's players (the server takes 24 of one group) all get in
/// within 2 s of a restart, while one host's flood costs the loop at most 8 steps a second.
inline constexpr TokenRule tls_group_handshakes = {.per_second = 8, .burst = 8};
/// All groups, in microseconds of the loop's time: a fifth of the loop at most, whatever the key
/// and the key exchange cost; with X25519 and a P-256 key that is over a thousand handshakes a
/// second. The burst is half a tick (16.7 ms) of work.
inline constexpr TokenRule tls_all_handshake_time = {.per_second = 200'000, .burst = 8'000};
/// First steps taken in one turn of the loop stop after this long, so that a burst delays a tick
/// by little more than one step.
inline constexpr std::chrono::microseconds tls_admission_slice = 2ms;

/// Callers wait here, by ticket, until their turn.
class HandshakeBudget {
public:
    using Ticket = std::uint64_t;
    using Time = std::chrono::microseconds;

    /// `each_group` counts first steps; `all_time` the loop's time in microseconds.
    HandshakeBudget(TokenRule each_group, TokenRule all_time);

    /// The ticket must be new.
    void wait(Ticket ticket, std::string_view group, Time now);
    /// For a caller that is gone before its turn. An unknown ticket is ignored.
    void leave(Ticket ticket);
    /// The next ticket that may go ahead now, taking the groups in turn, or nothing.
    std::optional<Ticket> admit(Time now);
    /// The loop's time that a handshake has taken, admitted or not yet done.
    void charge(Time spent, Time now);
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
        void take(double amount, const TokenRule& rule, Time now);
    };
    struct Group {
        Bucket bucket;
        std::deque<Ticket> waiting;
    };

    /// Forgets the groups that nobody waits for and whose bucket is full again.
    void groups_forget(Time now);

    TokenRule each_group_;
    TokenRule all_time_;
    Bucket time_bucket_;
    std::map<std::string, Group, std::less<>> groups_;
    /// The groups that have callers waiting, the next to be served first.
    std::deque<std::string> turns_;
    std::unordered_map<Ticket, std::string> ticket_groups_;
    std::size_t groups_after_forgetting_ = 0;
};
