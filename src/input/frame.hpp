// The tick's side of input: what a device makes its fighter do, and the end of the tick.
#pragma once

#include "base/vec2.hpp"
#include "input/input.hpp"
#include "world/fighter/fighter.hpp"
#include "world/input_frame.hpp"

/// The world point at which the device aims. `camera` is the view's top-left corner.
Vec2 aim_point(const Input& input, int device, Vec2 camera, Vec2 fighter_centre);

/// The fighter's input for the next tick. It takes the device's oldest command and its Ready latch.
/// While `blocked`, by a menu for instance, nothing else passes but the aim and the Ready button.
InputFrame frame_build(Input& input, int device, const Fighter& fighter, bool blocked, Vec2 camera);

/// For a frame that no tick took: its command and its Ready press go into the device's next one.
void frame_give_back(Input& input, int device, const InputFrame& frame);

/// Forgets the presses that the tick has seen.
void input_tick_end(Input& input);
