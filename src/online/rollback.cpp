/*
 * Runs the world ahead of the server on guessed inputs and repairs it when the server's word
 * differs. Ticks before `confirmed_tick` are settled, and those from there up to `current_tick`
 * may still be run again. The receive functions only store what came and note the earliest tick to
 * repeat. A step then calls `rollback_reconcile`, which confirms and replays, and after it
 * `rollback_advance`, which runs new ticks. Both run the world through `tick_advance`, which saves
 * in the ring what a later rewind and comparison need.
 */
#include "online/rollback.hpp"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "sim/state/hash.hpp"
#include "sim/state/image.hpp"
#include "sim/tick.hpp"

namespace {

/// In the middle of `lead_in_step`: assumed until the server reports one.
constexpr int initial_lead = 3;

/// The server's lead shows a change of pace only a round trip later.
constexpr int ticks_between_adjustments = 30;

// The ticks of a step that catches up.
constexpr int ticks_when_just_in_time = 4;
constexpr int ticks_when_late = 5;

// Ticks 6 and 70 share index 6, so whoever reads a ring slot has to check `slot_tick` as well.
std::size_t ring_index(int tick) {
    return static_cast<std::size_t>(tick) % rollback_ring_size;
}

/// Null when the tick is no longer, or not yet, in the ring.
const RollbackSlot* slot_holding(const Rollback& rollback, int tick) {
    const RollbackSlot& slot = rollback.ring[ring_index(tick)];
    // An empty slot holds `no_tick` too, so without the first test a search for -1 would find the
    // empty slot at index 63.
    return tick != no_tick && slot.slot_tick == tick ? &slot : nullptr;
}

void rewind_request(Rollback& rollback, int tick) {
    // Keeps the earliest request: a replay from there runs all later ticks again as well.
    if (rollback.rewind_tick == no_tick || tick < rollback.rewind_tick) rollback.rewind_tick = tick;
}

// The tick is 64 bits wide so that counting on from a packet's first tick can't overflow before it
// is tested here.
bool too_far_ahead(const Rollback& rollback, std::int64_t tick) {
    return tick > rollback.current_tick + max_ticks_ahead;
}

/// Forgets all that was known about ticks, and stands at the start of this one.
void timeline_restart(Rollback& rollback, int room, int tick) {
    // `room_events` is left alone, because events may come before the state of their room. The
    // callers decide which of them to keep.
    rollback.room = room;
    rollback.current_tick = tick;
    rollback.confirmed_tick = tick;
    rollback.last_adjust_tick = tick;
    rollback.rewind_tick = no_tick;
    rollback.lead = initial_lead;
    rollback.out_of_sync = false;
    rollback.tick_inputs.clear();
    rollback.server_hashes.clear();
    rollback.last_confirmed.clear();
    // Marking the slots is enough: their old contents are not read until `tick_advance` has filled
    // them again.
    for (RollbackSlot& slot : rollback.ring) slot.slot_tick = no_tick;
}

// Running a tick.

/// The aim and the buttons, without what is meant to happen only once.
InputFrame frame_repeated(const InputFrame& frame) {
    return {.aim_x = frame.aim_x, .aim_y = frame.aim_y, .buttons = frame.buttons};
}

/// The server's word if it has come, else the player's own frame or a guess.
InputFrame frame_choose(Rollback& rollback, int own_id, int fighter_slot, int member) {
    const int tick = rollback.current_tick;
    const auto confirmed = rollback.tick_inputs.find(tick);
    // Confirmed inputs may cover fewer fighters than the world has. The rest fall through to a
    // guess.
    if (confirmed != rollback.tick_inputs.end() && fighter_slot < confirmed->second.frame_count) {
        return confirmed->second.frames[fighter_slot];
    }
    if (member < 0) return {};
    if (member == own_id) return rollback.local_frames[ring_index(tick)];
    // A member with nothing confirmed yet gets a default frame here. Commands are not repeated, or
    // one order would be given again on each guessed tick.
    return frame_repeated(rollback.last_confirmed[member]);
}

void tick_advance(Rollback& rollback, const RollbackTarget& target, bool shown) {
    World& world = target.world;
    RollbackSlot& slot = rollback.ring[ring_index(rollback.current_tick)];
    slot.slot_tick = rollback.current_tick;
    // Taken before the setup events, so that a replay applies them again, along with any that came
    // late. The hash is of the same moment.
    snapshot_take(world, slot.snapshot);
    slot.start_hash = state_hash(world);

    for (const auto& [sequence, event] : rollback.room_events[rollback.room]) {
        if (event.tick == rollback.current_tick) world_apply_event(world, event);
    }

    // Copied after the events, so that the slot and the loop below see the fighters as the events
    // left them.
    slot.member_ids = world.match.member_ids;
    for (int k = 0; k < world.count; ++k) {
        slot.frames[k] = frame_choose(rollback, target.own_id, k, slot.member_ids[k]);
        slot.frames[k].zero = 0;
        world.fighters[k].input = slot.frames[k];
    }

    world.match.online = true;
    target.mute(!shown);
    world_tick(world);
    target.mute(false);
    // Moves on only at the end: the slot, the events and the frames above are all looked up by
    // this tick.
    ++rollback.current_tick;
}

// Reconciling with the server.

bool frames_equal(const InputFrame& a, const InputFrame& b) {
    // `zero` is left out of the comparison, as `tick_advance` clears it in the slot's frames
    // whatever the server sent.
    return a.aim_x == b.aim_x && a.aim_y == b.aim_y && a.buttons == b.buttons &&
           a.command == b.command && a.weapon_slot == b.weapon_slot;
}

bool guessed_right(const RollbackSlot& slot, const TickInputs& inputs) {
    return std::equal(inputs.frames.begin(), inputs.frames.begin() + inputs.frame_count,
                      slot.frames.begin(), frames_equal);
}

/// How many events have come without a gap, from the first.
int events_complete(const RoomEvents& events) {
    // The count is also the next sequence number expected: events 0, 1, 2 and 4 give 3, and
    // without event 0 the result is 0.
    int count = 0;
    for (auto event = events.find(0); event != events.end() && event->first == count; ++event) {
        ++count;
    }
    return count;
}

// Settles one tick that has been run. A wrong guess only requests a rewind, so that several wrong
// ticks cost a single replay.
void tick_confirm(Rollback& rollback, const TickInputs& inputs, int own_id,
                  std::vector<CommandWord>& missed_commands) {
    const int tick = rollback.confirmed_tick++;
    const RollbackSlot* slot = slot_holding(rollback, tick);
    if (!slot || !guessed_right(*slot, inputs)) rewind_request(rollback, tick);
    if (!slot) return;

    // Not the slot's own copy: that is the server's frame when the confirmation came first.
    const CommandWord given = rollback.local_frames[ring_index(tick)].command;
    for (int k = 0; k < inputs.frame_count; ++k) {
        const int member = slot->member_ids[k];
        if (member < 0) continue;
        // Ticks are confirmed in order, so this ends up as the newest frame, and the replay that
        // follows already guesses from it.
        rollback.last_confirmed[member] = inputs.frames[k];
        // A negative word is no command. If the player gave one at tick 100 and the server's frame
        // for tick 100 lacks it, it goes back to the caller.
        if (member == own_id && given >= 0 && given != inputs.frames[k].command) {
            missed_commands.push_back(given);
        }
    }
}

std::vector<CommandWord> ticks_confirm(Rollback& rollback, int own_id) {
    std::vector<CommandWord> missed_commands;
    const int events = events_complete(rollback.room_events[rollback.room]);
    // Stops at `current_tick`: inputs for a tick that has not run yet stay stored, and
    // `frame_choose` uses them when it does.
    while (rollback.confirmed_tick < rollback.current_tick) {
        const auto inputs = rollback.tick_inputs.find(rollback.confirmed_tick);
        // A tick can't be settled while a setup event it depends on is missing. With events 0, 1,
        // 2 and 4 here, a tick that needs 4 events waits for number 3.
        if (inputs == rollback.tick_inputs.end() || inputs->second.events_needed > events) break;
        tick_confirm(rollback, inputs->second, own_id, missed_commands);
    }
    return missed_commands;
}

void ticks_replay(Rollback& rollback, const RollbackTarget& target, int from) {
    const RollbackSlot* slot = slot_holding(rollback, from);
    if (!slot) {
        SDL_Log("Session: can't rewind to tick %d, it's gone", from);
        return;
    }
    snapshot_restore(target.world, slot->snapshot);
    // With `from` at 100 and `current_tick` at 106, ticks 100 to 105 run again, muted, and each
    // writes its slot anew.
    const int until = std::exchange(rollback.current_tick, from);
    while (rollback.current_tick < until) tick_advance(rollback, target, false);
    ++rollback.rollbacks;
}

/// A hash waits until its tick is confirmed: only then is the local one final.
void hashes_check(Rollback& rollback) {
    auto& hashes = rollback.server_hashes;
    while (!hashes.empty() && hashes.begin()->first < rollback.confirmed_tick) {
        const auto [tick, hash] = *hashes.begin();
        hashes.erase(hashes.begin());
        const RollbackSlot* slot = slot_holding(rollback, tick);
        // A hash whose slot has been reused is dropped uncompared. The flag keeps the log to one
        // line until the timeline restarts.
        if (slot && slot->start_hash != hash && !rollback.out_of_sync) {
            SDL_Log("Session: out of sync with the server at tick %d", tick);
            rollback.out_of_sync = true;
        }
    }
}

/// How many ticks this step runs.
int pace(Rollback& rollback) {
    int ticks = 1;
    if (!lead_in_step.contains(rollback.lead) &&
        rollback.current_tick - rollback.last_adjust_tick >= ticks_between_adjustments) {
        // Adjusting starts a wait of 30 ticks in which the reported lead can react. After a
        // skipped step `current_tick` has not moved, so the next step runs a tick again instead of
        // stalling on.
        rollback.last_adjust_tick = rollback.current_tick;
        if (rollback.lead > lead_in_step.max) {
            ticks = 0;
        } else {
            // Below the range, a lead of exactly 0 runs 4 ticks and any other runs 5.
            ticks = rollback.lead == 0 ? ticks_when_just_in_time : ticks_when_late;
        }
    }
    // Never runs past the limit of unconfirmed ticks: with room for 2, a step of 5 becomes 2, and
    // with no room it becomes a stall.
    return std::min(ticks, rollback.confirmed_tick + max_unconfirmed_ticks - rollback.current_tick);
}

}  // namespace

void rollback_reset(Rollback& rollback) {
    timeline_restart(rollback, sandbox_room, 0);
    rollback.room_events.clear();
    rollback.event_count = 0;
}

bool rollback_load(Rollback& rollback, World& world, const StatePacket& state) {
    // `state_read` comes last because it is what writes the world. A tick out of range is refused
    // before that.
    if (state.tick < 0 || state.tick > max_tick || !state_read(world, state.image)) return false;
    timeline_restart(rollback, state.room, state.tick);
    // Events already here for this room or a later one are kept. Looking a room up with `[]`
    // leaves empty entries behind, which go too.
    std::erase_if(rollback.room_events,
                  [&](const auto& room) { return room.first < state.room || room.second.empty(); });
    rollback.event_count = 0;
    for (const auto& [room, events] : rollback.room_events) rollback.event_count += events.size();
    return true;
}

void rollback_receive(Rollback& rollback, const EventPacket& packet) {
    // At the limit even a replacement for a known event is refused.
    if (rollback.event_count >= max_stored_events) return;
    RoomEvents& events = rollback.room_events[packet.room];
    // A repeated sequence number replaces the event without being counted twice.
    if (events.insert_or_assign(packet.sequence, packet.event).second) ++rollback.event_count;

    const int tick = packet.event.tick;
    // With ticks confirmed up to 100 and 105 next to run, an event for 102 forces a rewind, while
    // one for 105 is simply picked up when that tick runs.
    const bool ran_without_it = tick >= rollback.confirmed_tick && tick < rollback.current_tick;
    if (packet.room == rollback.room && ran_without_it) rewind_request(rollback, tick);
}

void rollback_receive(Rollback& rollback, const ConfirmedInputsPacket& packet) {
    if (packet.room != rollback.room) return;
    rollback.lead = packet.lead;
    std::int64_t tick = packet.first;
    for (const TickInputs& inputs : packet.ticks) {
        if (too_far_ahead(rollback, tick)) break;
        // Packets may overlap: settled ticks are skipped and others overwritten. The checks on
        // both sides keep the tick within an int for the cast.
        if (tick >= rollback.confirmed_tick) rollback.tick_inputs[static_cast<int>(tick)] = inputs;
        ++tick;
    }
}

void rollback_receive(Rollback& rollback, const HashPacket& packet) {
    if (packet.room != rollback.room || too_far_ahead(rollback, packet.tick)) return;
    rollback.server_hashes[packet.tick] = packet.hash;
}

std::vector<CommandWord> rollback_reconcile(Rollback& rollback, const RollbackTarget& target) {
    // Confirming comes first, so that one replay covers its wrong guesses and any late events
    // noted since the last step.
    std::vector<CommandWord> missed_commands = ticks_confirm(rollback, target.own_id);

    const int rewind_tick = std::exchange(rollback.rewind_tick, no_tick);
    if (rewind_tick != no_tick) ticks_replay(rollback, target, rewind_tick);

    // Only now: the replay still needed the confirmed frames.
    auto& inputs = rollback.tick_inputs;
    inputs.erase(inputs.begin(), inputs.lower_bound(rollback.confirmed_tick));

    // Has to follow the replay, which rewrites the start hashes of the ticks it repeats.
    hashes_check(rollback);
    return missed_commands;
}

int rollback_advance(Rollback& rollback, const RollbackTarget& target, const InputFrame& frame) {
    const int ticks = pace(rollback);
    if (ticks == 0) ++rollback.stalls;
    for (int i = 0; i < ticks; ++i) {
        // Only the first tick gets the whole frame, so a step that catches up gives a command
        // once. When no tick runs, the frame is not stored at all, and the caller can tell by the
        // returned 0.
        rollback.local_frames[ring_index(rollback.current_tick)] =
            i == 0 ? frame : frame_repeated(frame);
        tick_advance(rollback, target, i == ticks - 1);
    }
    return ticks;
}

std::optional<InputsPacket> rollback_inputs(const Rollback& rollback) {
    if (rollback.current_tick == rollback.confirmed_tick) return std::nullopt;
    // With `confirmed_tick` at 100 and `current_tick` at 103 this acknowledges 99 and carries
    // frames 100 to 102. Unconfirmed frames are sent again each time, which makes up for a lost
    // packet.
    InputsPacket packet{.room = rollback.room,
                        .ack = rollback.confirmed_tick - 1,
                        .first = rollback.confirmed_tick};
    for (int tick = rollback.confirmed_tick; tick < rollback.current_tick; ++tick) {
        packet.frames.push_back(rollback.local_frames[ring_index(tick)]);
    }
    return packet;
}
