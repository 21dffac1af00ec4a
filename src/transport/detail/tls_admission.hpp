// What a TLS caller may cost the loop before it is a WebSocket. A step may be costly: the one
// that answers the ClientHello makes a key share and signs with the server's key, which takes the
// loop (that also runs the rooms) from 0.6 ms (X25519 and a P-256 key) to some 10 ms (an RSA-4096
// key). So every step waits for its turn here, and everything that a caller costs the loop, from
// its accept to its close, is charged in the loop thread's own CPU time: each address group
// (address_group.hpp) may spend a share of the loop, each IPv6 /48 a wider one over all its /64s,
// and all callers together, who are strangers yet, a larger one still. Sites with steps waiting
// take turns, the one whose last turn was longest ago first, so that a newcomer's site goes ahead
// of a crowd's; and the groups of a site take turns within its turn. A caller over the budget just
// waits, its bytes left in the system's buffers, within its deadlines.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

/// A caller's first record, the ClientHello, follows its connection within a round trip. This
/// leaves room for a slow link and a lost segment or two (resent after 1 s at first), and lets a
/// caller that says nothing, or only part of its hello, hold its place for far less than the 10 s
/// that the whole handshake may take.
inline constexpr std::chrono::seconds tls_first_record_timeout{3};

/// The type of the record that a TLS connection opens with.
inline constexpr std::uint8_t tls_handshake_record = 0x16;

/// How far a caller's first bytes have come.
enum class HelloProgress {
    begun,  ///< a TLS handshake record so far, without the whole ClientHello
    whole,  ///< the whole ClientHello, or something that TLS itself must answer with an alert
    other,  ///< not TLS at all
};

struct HelloLook {
    HelloProgress progress = HelloProgress::begun;
    /// While begun: the fewest bytes in all, from the first, that could make it whole.
    std::size_t bytes_needed = 0;
};

/// The one rule for a caller's first bytes: they have come once they hold its whole ClientHello,
/// however it is split into records, and the rest of the record that ends it, which TLS waits
/// for. Part of the hello has not, even a whole record of its header, nor have empty records.
/// Something that TLS refuses has come once TLS can tell: a record too long at its header, another
/// record or message once all of its record is in. Looks at most `hello_look_limit` bytes: a hello
/// larger than that counts as whole once that much has come, and TLS reads the rest.
HelloLook client_hello_look(std::span<const std::uint8_t> bytes);
inline constexpr std::size_t hello_look_limit = 18 << 10;

/// A share of the loop's time, in microseconds of its CPU time in each second.
struct LoopShare {
    double per_second = 0;
    /// What a full bucket holds: what may be spent at once after a quiet spell.
    double burst = 0;
};

/// Each group: a tenth of the loop, some 150 handshakes a second with X25519 and a P-256 key,
/// and still 50 with an RSA-2048 one. A household's players (the server takes 24 of one group)
/// are all let in at once after a restart.
inline constexpr LoopShare tls_group_share = {.per_second = 100'000, .burst = 10'000};
/// Each IPv6 /48, over all its /64s: half as much again as one group, so that a site of many
/// homes is not held to one home's share, but leaves room for the rest of the callers.
inline constexpr LoopShare tls_site_share = {.per_second = 150'000, .burst = 10'000};
/// All callers together, who are not players yet: a fifth of the loop at most, whatever the key,
/// the key exchange and the number of addresses.
inline constexpr LoopShare tls_all_share = {.per_second = 200'000, .burst = 10'000};
/// Steps taken in one turn of the loop stop after this long, so that a burst delays a tick (16.7
/// ms) by little more than one step.
inline constexpr std::chrono::microseconds tls_admission_slice{2000};

/// The CPU time that the calling thread has taken: what the loop's work costs, whether or not the
/// system gives the loop's thread a core meanwhile.
std::chrono::microseconds thread_cpu_now();

/// Whose share a cost is paid from: the caller's address group and, for IPv6, its /48
/// (address_group.hpp). An empty account pays from the whole budget alone.
struct BudgetAccount {
    std::string group;
    std::string site;  ///< empty for IPv4
};

/// Which steps go first: those of a caller whose hello has been answered, which are cheap and
/// bring a handshake to its end, before those that begin one.
enum class StepKind { follow_up, first };

/// Callers wait here, by ticket, for their turn to take a step.
class HandshakeBudget {
public:
    using Ticket = std::uint64_t;
    using Time = std::chrono::microseconds;

    HandshakeBudget(LoopShare each_group, LoopShare each_site, LoopShare all);

    /// The ticket must not be waiting already.
    void wait(Ticket ticket, const BudgetAccount& account, Time now,
              StepKind kind = StepKind::first);
    /// For a caller that is gone before its turn. An unknown ticket is ignored.
    void leave(Ticket ticket);
    /// The next ticket whose step may go ahead now, or nothing: follow-ups first, and among each
    /// kind the sites in turn, and within a site its groups in turn.
    std::optional<Ticket> admit(Time now);
    /// The loop's time that the account's work took. A cost is known only once the work is done,
    /// so an account or the whole may fall into debt, which it then pays off by waiting.
    void charge(const BudgetAccount& account, Time spent, Time now);
    /// Nothing while the account, its site and all accounts together have credit; else when they
    /// will.
    std::optional<Time> credit_wait(const BudgetAccount& account, Time now) const;
    /// Nothing while all callers together owe less than one burst; else when they will. New
    /// callers are let in until then, ahead of the steps of those that are in: what an accept
    /// costs is little, and a newcomer who waits in the system's queue has no place in the turns.
    std::optional<Time> overdraft_wait(Time now) const;
    /// When `admit` may give a ticket next. Nothing while none waits.
    std::optional<Time> next_admission(Time now) const;

    std::size_t waiting() const { return tickets_.size(); }

private:
    struct Bucket {
        double microseconds = 0;
        Time filled_at{};

        double held_at(const LoopShare& share, Time now) const;
        /// How long until it holds more than nothing, or more than `least`.
        Time wait_for_credit(const LoopShare& share, Time now) const;
        Time wait_for(double least, const LoopShare& share, Time now) const;
        void take(double amount, const LoopShare& share, Time now);
    };
    using Buckets = std::map<std::string, Bucket, std::less<>>;

    /// The callers waiting for one kind of step, by site, and within each site by group.
    struct Queue {
        struct Site {
            std::deque<std::string> groups;  ///< the next to be served first
            std::map<std::string, std::deque<Ticket>, std::less<>> tickets;
        };
        std::map<std::string, Site, std::less<>> by_site;
    };
    struct Place {
        StepKind kind;
        std::string group;
        std::string site;  ///< the group itself where it has no site
    };

    /// The site that a group's turns are taken in: the group itself for IPv4.
    static const std::string& site_key(const BudgetAccount& account);
    Queue& queue(StepKind kind) { return kind == StepKind::first ? first_steps_ : follow_ups_; }
    std::optional<Ticket> queue_take(Queue& queue, Time now);
    /// Of the sites with credit, the one that had its last turn longest ago; a site that is new,
    /// or has not called for long, first.
    Queue::Site* next_site(Queue& queue, Time now, std::string& name) const;
    std::uint64_t last_turn(std::string_view site) const;
    /// Forgets the last turns of sites that have had none for a few rounds, and wait for none.
    void turns_forget();
    bool has_credit(const Buckets& buckets, const LoopShare& share, std::string_view name,
                    Time now) const;
    Time wait_for(const Buckets& buckets, const LoopShare& share, std::string_view name,
                  Time now) const;
    Bucket& bucket_find(Buckets& buckets, const LoopShare& share, std::string_view name, Time now);
    /// Forgets the buckets that are full again: a fresh one is the same.
    void buckets_forget(Buckets& buckets, const LoopShare& share, std::size_t& after, Time now);

    LoopShare each_group_;
    LoopShare each_site_;
    LoopShare all_;
    Bucket all_bucket_;
    Buckets groups_;
    Buckets sites_;
    std::size_t groups_after_forgetting_ = 0;
    std::size_t sites_after_forgetting_ = 0;
    /// Counts the turns given; the last that each site had.
    std::uint64_t turns_given_ = 0;
    std::map<std::string, std::uint64_t, std::less<>> last_turns_;
    std::size_t turns_after_forgetting_ = 0;
    Queue follow_ups_;
    Queue first_steps_;
    std::unordered_map<Ticket, Place> tickets_;
};
