// The cooldown meters at the left edge: the weapons' hang under their slots, and the trinkets'
// stand on theirs. A meter shows only while its item recovers.
#pragma once

#include "ui/context.hpp"

/// Once a tick.
void side_meters_update(const UiContext& context);

void side_meters_draw(const UiContext& context);
