// What the mouse, the keys and the right stick do on the loadout tabs, tick by tick.
#pragma once

#include "ui/context.hpp"

/// For a tick in which the menu is open on a loadout tab.
void loadout_input_update(const UiContext& context);

/// Aims equipping at the first empty slot of each kind, as the menu opens.
void loadout_empty_slots_select(const UiContext& context);

/// In the sandbox: hands the world the levels that were edited during a match, one in each tick,
/// and from then on follows the world's.
void sandbox_levels_sync(const UiContext& context);
