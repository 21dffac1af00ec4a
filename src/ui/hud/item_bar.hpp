// The player's equipped weapons and trinkets, in two rows of slots.
#pragma once

#include "ui/context.hpp"

void item_bar_draw(const UiContext& context);

/// The card of the item under the mouse, unless the menu is open. Call it after the hints and the
/// chat, which would otherwise be written across it.
void item_bar_tooltip_draw(const UiContext& context);
