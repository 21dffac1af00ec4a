// The player's equipped weapons and trinkets, in two rows of slots.
#pragma once

#include "ui/context.hpp"

/// With the card of the item under the mouse, unless the menu is open.
void item_bar_draw(const UiContext& context);
