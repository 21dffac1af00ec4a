// Prediction and rollback. The server decides every tick's inputs, but the client does not wait for
// them: it runs ahead on guesses, and runs ticks again when a guess was wrong. There is no socket
// and no clock here: packets are handed in, and the one to send is handed out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "protocol/client_packets.hpp"
#include "protocol/server_packets.hpp"
#include "sim/state/snapshot.hpp"

constexpr int no_tick = -1;

/// Twice the ticks that can be rewound, so that a hash which comes late can still be compared.
constexpr int rollback_ring_size = 64;

/// Inputs and hashes for ticks further ahead than this are ignored.
constexpr int max_ticks_ahead = 60 * ticks_per_second;

/// Setup events beyond this many are ignored. It is days of a busy lobby.
constexpr std::size_t max_stored_events = 32768;

/// How one tick was run.
struct RollbackSlot {
    Snapshot snapshot;  ///< the world at its start, before its setup events
    PerFighter<InputFrame> frames{};
    PerFighter<std::int32_t> member_ids{};
    std::uint32_t start_hash = 0;  ///< of the snapshot
    int slot_tick = no_tick;
};

/// A room's setup events, by sequence number.
using RoomEvents = std::map<int, SetupEvent>;

/// `current_tick` stays within `max_unconfirmed_ticks` past `confirmed_tick`.
struct Rollback {
    int room = sandbox_room;
    int current_tick = 0;       ///< the next to run
    int confirmed_tick = 0;     ///< the first that the server has not confirmed
    int rewind_tick = no_tick;  ///< the earliest that must be run again
    int lead = 0;               ///< as last reported by the server
    int last_adjust_tick = 0;   ///< when the pacing last ran other than one tick
    bool out_of_sync = false;   ///< a hash differed; only a fresh state ends it

    // Tick t is at t modulo their size.
    std::vector<RollbackSlot> ring = std::vector<RollbackSlot>(rollback_ring_size);
    std::array<InputFrame, rollback_ring_size> local_frames{};

    // From the server.
    std::map<int, TickInputs> tick_inputs;       ///< by tick, until they are used up
    std::map<int, std::uint32_t> server_hashes;  ///< by tick, until they are compared
    std::map<int, RoomEvents> room_events;       ///< by room
    std::size_t event_count = 0;                 ///< in all of them
    std::map<int, InputFrame> last_confirmed;    ///< by member: what predictions repeat

    // For the life of the program.
    int rollbacks = 0;
    int stalls = 0;  ///< steps that ran no tick
};

/// What ticks are run on.
struct RollbackTarget {
    World& world;
    int own_id = no_member;
    std::function<void(bool muted)> mute = [](bool) {};  ///< around all but a step's newest tick
};

/// Forgets the last lobby.
void rollback_reset(Rollback& rollback);

/// Starts afresh from a server's state. False, with nothing changed, when it does not load.
bool rollback_load(Rollback& rollback, World& world, const StatePacket& state);

/// Events are kept for any room, and may come before its state. The other two count only for the
/// room that was loaded.
void rollback_receive(Rollback& rollback, const EventPacket& packet);
void rollback_receive(Rollback& rollback, const ConfirmedInputsPacket& packet);
void rollback_receive(Rollback& rollback, const HashPacket& packet);

/// The first half of a step: confirms ticks, runs again those that were guessed wrong, and compares
/// hashes. Returns the own commands that reached the server too late, to be given again.
std::vector<CommandWord> rollback_reconcile(Rollback& rollback, const RollbackTarget& target);

/// The second half: runs one new tick, or none or several to keep pace. Returns how many.
int rollback_advance(Rollback& rollback, const RollbackTarget& target, const InputFrame& frame);

/// The local frames that are still unconfirmed, if there are any.
std::optional<InputsPacket> rollback_inputs(const Rollback& rollback);
