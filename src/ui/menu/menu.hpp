// The menu that lies over the world, which it never pauses. It edits a fighter only by queueing
// commands, so the same edits work offline and online.
#pragma once

#include <string_view>

#include "ui/context.hpp"
#include "ui/menu/menu_state.hpp"

/// Shows the lobby browser with that code typed in, for a join asked for on the command line.
void menu_open_join(Menu& menu, std::string_view code);

/// First in every tick, open or closed: opens and closes the menu, lets gamepads join the sandbox,
/// and takes the clicks and keys of the loadout tabs.
void menu_update(const UiContext& context);

/// Once a frame. It draws nothing while the menu is closed.
void menu_draw(const UiContext& context);

/// The line that names the gamepad's buttons, shown under the panel while a gamepad is in use.
std::string_view menu_pad_hints(const Menu& menu, MatchPhase phase);

/// After the frame is drawn and the world is back at its tick, before the frame's presses are
/// forgotten. The world is interpolated while it is drawn, so pages only ask for changes to its
/// fighters and its stage, and this makes them.
void menu_frame_end(const UiContext& context);
