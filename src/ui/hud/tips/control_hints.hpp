// The controls listed at the bottom of the sandbox. Each goes for good once the player has used it.
#pragma once

#include "ui/context.hpp"

/// Once a tick.
void control_hints_learn(const UiContext& context);

/// What they cover: nothing once all are learned.
Box control_hints_box(const UiContext& context);

void control_hints_draw(const UiContext& context);
