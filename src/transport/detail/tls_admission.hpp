// When the listener lets a TLS caller's handshake take its next step. A step may be costly: the one
// that answers the ClientHello makes a key share and signs with the server's key, which takes the
// loop (that also runs the rooms) from 0.4 ms (X25519 and a P-256 key) to 6.5 ms (an RSA-4096 key).
// So every step waits for its turn here, and is charged the loop's time that it took: each address
// group (address_group.hpp) may spend a share of the loop, and all groups together a larger one.
// Groups with steps waiting take turns. A caller over the budget just waits, its bytes left in
// the system's buffers, within its deadlines.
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

/// A caller's first record, the ClientHello, follows its connection within a round trip. This
/// leaves room for a slow link and a lost segment or two (resent after 1 s at first), and lets a
/// caller that says nothing, or only part of it, hold its place for far less than the 10 s that the
/// whole handshake may take.
inline constexpr std::chrono::seconds tls_first_record_timeout{3};

/// A share of the loop's time, in microseconds.
struct LoopShare {
    double per_second = 0;
    /// What a full bucket holds: what may be spent at once after a quiet spell.
    double burst = 0;
};

/// Each group: a tenth of the loop, some 250 handshakes a second with X25519 and a P-256 key, and
/// still 80 with an RSA-2048 one. A household's players (the server takes 24 of one group) are all
/// let in at once after a restart.
inline constexpr LoopShare tls_group_share = {.per_second = 100'000, .burst = 10'000};
/// All groups together: a fifth of the loop at most, whatever the key and the key exchange cost.
inline constexpr LoopShare tls_all_share = {.per_second = 200'000, .burst = 10'000};
/// Steps taken in one turn of the loop stop after this long, so that a burst delays a tick (16.7
/// ms) by little more than one step.
inline constexpr std::chrono::microseconds tls_admission_slice{2000};

/// Whose share a cost is paid from: the caller's address group and, for IPv6, its /48
/// (address_group.hpp).
struct BudgetAccount {
    std::string group;
    std::string site;  ///< empty for IPv4
};

/// Callers wait here, by ticket, for their turn to take a step.
class HandshakeBudget {
public:
    using Ticket = std::uint64_t;
    using Time = std::chrono::microseconds;

    HandshakeBudget(LoopShare each_group, LoopShare all);

    /// The ticket must not be waiting already.
    void wait(Ticket ticket, const BudgetAccount& account, Time now);
    /// For a caller that is gone before its turn. An unknown ticket is ignored.
    void leave(Ticket ticket);
    /// The next ticket whose step may go ahead now, taking the groups in turn, or nothing.
    std::optional<Ticket> admit(Time now);
    /// The loop's time that a step of the group's took. A step's cost is known only once it is
    /// done, so a group or the whole may fall into debt, which it then pays off by waiting.
    void charge(const BudgetAccount& account, Time spent, Time now);
    /// Nothing while the account, and all accounts together, have credit; else when they will.
    std::optional<Time> credit_wait(const BudgetAccount& account, Time now) const;
    /// When `admit` may give a ticket next. Nothing while none waits.
    std::optional<Time> next_admission(Time now) const;

    std::size_t waiting() const { return ticket_groups_.size(); }

private:
    struct Bucket {
        double microseconds = 0;
        Time filled_at{};

        double held_at(const LoopShare& share, Time now) const;
        /// How long until it holds more than nothing.
        Time wait_for_credit(const LoopShare& share, Time now) const;
        void take(double amount, const LoopShare& share, Time now);
    };
    struct Group {
        Bucket bucket;
        std::deque<Ticket> waiting;
    };

    Group& group_find(std::string_view name, Time now);
    /// Forgets the groups that nobody waits for and whose bucket is full again.
    void groups_forget(Time now);

    LoopShare each_group_;
    LoopShare all_;
    Bucket all_bucket_;
    std::map<std::string, Group, std::less<>> groups_;
    /// The groups that have callers waiting, the next to be served first.
    std::deque<std::string> turns_;
    std::unordered_map<Ticket, std::string> ticket_groups_;
    std::size_t groups_after_forgetting_ = 0;
};
