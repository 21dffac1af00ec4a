// Bringing the game up, in the order in which its parts need each other.
#pragma once

#include <string>

#include "app/game.hpp"
#include "app/options.hpp"

/// Starts SDL's video and, if it can, its gamepads. A failure is logged.
[[nodiscard]] bool platform_start();

/// Loads the settings, opens the window, loads the resources and puts the player into the sandbox.
/// False, after logging why, when there is no window to be had.
[[nodiscard]] bool game_start(Game& game, const Options& options, const std::string& settings_file);
