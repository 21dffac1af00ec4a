#include "server/input_buffer.hpp"

#include <algorithm>
#include <cmath>

#include "base/scalar.hpp"

namespace {

constexpr Range<float> aim_range = {-max_aim_coordinate, max_aim_coordinate};
constexpr int all_buttons = (1 << action_count) - 1;

InputFrame frame_sanitise(const InputFrame& sent, const InputFrame& previous) {
    const bool finite = std::isfinite(sent.aim_x) && std::isfinite(sent.aim_y);
    const InputFrame& aimed = finite ? sent : previous;
    return {
        .aim_x = aim_range.clamp(aimed.aim_x),
        .aim_y = aim_range.clamp(aimed.aim_y),
        .buttons = static_cast<std::uint16_t>(sent.buttons & all_buttons),
        .command = command_unpack(sent.command) ? sent.command : no_command,
        .weapon_slot = index_valid(sent.weapon_slot, max_item_slots) ? sent.weapon_slot : no_slot};
}

void hold(InputBuffer& buffer, const InputFrame& frame, int tick) {
    buffer.held = {.aim_x = frame.aim_x, .aim_y = frame.aim_y, .buttons = frame.buttons};
    buffer.held_tick = tick;
}

}  // namespace

void input_buffer_add(InputBuffer& buffer, const InputsPacket& packet, int tick) {
    int frame_tick = packet.first;
    for (const InputFrame& frame : packet.frames) {
        // An honest client cannot get further ahead of what has been confirmed.
        if (frame_tick > tick + max_unconfirmed_ticks) return;

        if (frame_tick >= tick) {
            buffer.waiting[frame_tick] = frame;
        } else if (frame_tick > buffer.held_tick) {
            // Too late for its tick, but the best guess for the next: a client that is still
            // catching up can steer. It will give the command again.
            hold(buffer, frame_sanitise(frame, buffer.held), frame_tick);
        }
        buffer.newest_tick = std::max(buffer.newest_tick, frame_tick++);
    }
}

InputFrame input_buffer_take(InputBuffer& buffer, int tick) {
    const auto sent = buffer.waiting.extract(tick);
    if (sent.empty()) return buffer.held;
    const InputFrame frame = frame_sanitise(sent.mapped(), buffer.held);
    hold(buffer, frame, tick);
    return frame;
}
