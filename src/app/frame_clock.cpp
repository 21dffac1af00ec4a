#include "app/frame_clock.hpp"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <utility>

namespace {

// Time beyond this is dropped, so that catching up after a stall cannot cause the next one.
constexpr double max_frame_seconds = 0.25;

}  // namespace

Stopwatch::Stopwatch() : last_counter_(SDL_GetPerformanceCounter()) {}

double Stopwatch::lap() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    return static_cast<double>(now - std::exchange(last_counter_, now)) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void frame_pace(FrameClock& clock, int fps_limit) {
    const std::uint64_t now = SDL_GetTicksNS();
    const bool limited = fps_limit > 0;
    SDL_DelayPrecise(limited && now < clock.deadline_ns ? clock.deadline_ns - now : 0);
    if (!limited) return;
    // A late frame starts the schedule anew instead of hurrying those after it.
    clock.deadline_ns = std::max(clock.deadline_ns, SDL_GetTicksNS()) +
                        SDL_NS_PER_SECOND / static_cast<std::uint64_t>(fps_limit);
}

int frame_ticks_due(FrameClock& clock, double elapsed_seconds) {
    clock.accumulator += std::min(elapsed_seconds, max_frame_seconds);
    int ticks = 0;
    while (clock.accumulator >= tick_seconds) {
        clock.accumulator -= tick_seconds;
        ++ticks;
    }
    return ticks;
}
