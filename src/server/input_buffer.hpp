// One client's frames on their way into a room's ticks. They may come early, late, twice or never,
// and hold any bytes; what comes out is one frame for every tick that is safe to run.
#pragma once

#include <map>

#include "protocol/client_packets.hpp"

/// Far outside every stage, and far from where squares and sums of coordinates overflow.
constexpr float max_aim_coordinate = 65536.0f;  // px

struct InputBuffer {
    std::map<int, InputFrame> waiting;  ///< by tick
    InputFrame held;                    ///< the aim and the buttons that a missing frame repeats
    int held_tick = -1;                 ///< the tick for which the client meant them
    int newest_tick = -1;               ///< of all the frames that have come
};

/// `tick` is the next that the room will run.
void input_buffer_add(InputBuffer& buffer, const InputsPacket& packet, int tick);

/// The frame for that tick, or else the last aim and buttons with no command and no weapon switch.
InputFrame input_buffer_take(InputBuffer& buffer, int tick);

/// By how many ticks the client's frames are ahead of that one. Negative when they come too late.
constexpr int input_buffer_lead(const InputBuffer& buffer, int tick) {
    return buffer.newest_tick - tick;
}
