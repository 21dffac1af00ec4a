// The ready pads of a lobby's sandbox, and the signs over those who opened them.
#pragma once

#include "ui/context.hpp"

/// In world space. It also finds `Hud::hovered_pad`.
void ready_pads_draw(const UiContext& context);
