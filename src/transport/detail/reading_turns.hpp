// When a TLS connection that is not a player's may read. Reading and opening records costs the loop
// (that also runs the rooms) its time, and a stranger could send a flood of records that carry
// next to nothing. So a stranger's connection that has bytes to read waits for its turn here, and
// is charged the loop's time that its turn took, to its address group's share of the handshake
// budget (tls_admission.hpp) and to the share of all strangers together. Groups with connections
// waiting take turns; a group over its share waits, its bytes left in the system's buffers. The
// handshakes' steps draw on the strangers' share too, and while both steps and reads may go, the
// two take turns at it: no flood of either keeps the other out.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "transport/detail/glib.hpp"
#include "transport/detail/tls_admission.hpp"

class GuardedStream;

/// Turns taken in one turn of the loop stop after this long, so that strangers delay a tick by
/// little more than one turn.
inline constexpr std::chrono::microseconds reading_slice{1000};
/// How long handshake steps or reads that give way wait before they look again: the other kind
/// goes in a turn of the loop of its own.
inline constexpr std::chrono::microseconds giving_way_time{200};

/// For the loop's thread only.
class ReadingTurns {
public:
    explicit ReadingTurns(std::shared_ptr<HandshakeBudget> budget);
    ReadingTurns(const ReadingTurns&) = delete;
    ReadingTurns& operator=(const ReadingTurns&) = delete;

    /// The stream must not be waiting already. Its `turn_take` is called when its turn comes.
    void wait(GuardedStream& stream);
    /// For a stream that is gone or needs no turn any more. A stream that does not wait is ignored.
    void leave(GuardedStream& stream);

    /// What a turn, or anything else that a stranger's connection made the loop do, cost.
    void charge(const BudgetAccount& account, std::chrono::microseconds spent);

    /// For the handshakes' steps, which take turns with the reads: whether they let reads go
    /// first now, as the reads may go and the steps had the last turn.
    bool steps_give_way(std::chrono::microseconds now) const;
    /// Steps have had a turn.
    void steps_taken() { steps_last_ = true; }

private:
    using Time = std::chrono::microseconds;

    void serve();
    /// Whether a waiting stream's turn may be taken now.
    bool ready(Time now) const;
    /// The next stream whose turn it is now, taking the groups in turn, or none.
    GuardedStream* next(Time now);
    void serving_schedule(Time time);

    std::shared_ptr<HandshakeBudget> budget_;
    /// Waiting streams by group, the first to be served first.
    std::map<std::string, std::deque<GuardedStream*>, std::less<>> waiting_;
    /// The groups that have streams waiting, the next to be served first.
    std::deque<std::string> turns_;
    /// Made on the loop's thread, by the first stream that waits.
    std::optional<Alarm> serving_;
    std::optional<Time> serving_at_;
    /// Whether handshake steps, rather than reads, had the last turn at the strangers' share.
    bool steps_last_ = false;
};
