// The one place where SDL's events are taken from its queue.
#pragma once

#include <SDL3/SDL_video.h>

#include "input/gamepads.hpp"
#include "input/input.hpp"
#include "input/seats.hpp"

/// Brings the `Input` up to date. Call it once a frame, before the frame's ticks.
void input_poll(Input& input, Gamepads& gamepads, const Seats& seats, SDL_Window* window);
