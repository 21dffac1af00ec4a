// The main loop's time: it holds frames to a limit, and turns the time that passed into ticks.
#pragma once

#include <cstdint>

#include "world/limits.hpp"

/// The simulation's own float, so that both agree on how long a tick is.
constexpr double tick_seconds = tick_time;

class Stopwatch {
public:
    Stopwatch();

    /// Seconds since the last lap, or since it was made.
    double lap();

private:
    std::uint64_t last_counter_;
};

struct FrameClock {
    std::uint64_t deadline_ns = 0;  ///< the earliest start of the next frame
    double accumulator = 0.0;       ///< s that the simulation is behind
};

/// Sleeps until the next frame is due. A limit of 0 is none.
void frame_pace(FrameClock& clock, int fps_limit);

/// Adds the time that a frame took, and gives the number of ticks that are due.
int frame_ticks_due(FrameClock& clock, double elapsed_seconds);

/// How far into the next tick the time is, 0..1.
inline float frame_tick_fraction(const FrameClock& clock) {
    return static_cast<float>(clock.accumulator / tick_seconds);
}
